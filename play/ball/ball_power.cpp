#include "play/ball/ball_power.h"

#include "core/game_manager.h"
#include "core/player_info.h"
#include "core/singleton.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/engine.h"
#include "play/ball/ball.h"
#include "play/referee/match_links.h"

#include <algorithm>

namespace bowl {

void BallPower::reflect(eng::TypeBuilder<BallPower>&) {}
ENG_REGISTER(BallPower);

void BallPower::onChangeBall(int32_t ballType) {
  auto* sphere = getComponent<eng::SphereCollider>();
  if (!sphere) return;
  const GameManager& gm = GameManager::Instance();
  const BallData& d = Ball::get(ballType);
  sphere->setRadius(gm.isBonusStage() || gm.gameMode() == GameModeType::PIN_100 ? d.bonusTriggerSize : d.triggerSize);
}

void BallPower::reset() { _contactList.clear(); }

void BallPower::onTriggerEnter(eng::Collider& other) {
  eng::GameObject& pin = other.gameObject();
  if (engine().layers().layerToName(pin.layer()) != "Pin") return;
  MatchBall* ball = SceneInstance<MatchBall>::get();
  // A ball standing ready may sit near a pin of a bonus field or an obstacle's: nothing is hit yet.
  if (ball && ball->ballStatus() == BallStatus::STAND_BY) return;
  if (std::any_of(_contactList.begin(), _contactList.end(), [&](const auto& r) { return r.get() == &pin; })) return;

  if (ball) ball->stopBall();
  // The force is the equipped ball's, whoever throws; the radius was the shown ball's.
  const float force = Ball::get(PlayerInfo::Instance().equipBall()).force;
  const auto* sphere = getComponent<eng::SphereCollider>();
  const eng::vec3 centre = transform().transformPoint(sphere ? sphere->center() : eng::vec3(0));
  if (auto* body = pin.getComponent<eng::Rigidbody>())
    body->addExplosionForce(force, centre + eng::vec3(0, PUSH_HEIGHT, 0), PUSH_RADIUS);
  _contactList.emplace_back(&pin);
}

}  // namespace bowl
