#include "play/ball/move_ball.h"

#include "core/def.h"
#include "core/game_manager.h"
#include "core/player_info.h"
#include "core/singleton.h"
#include "engine/audio/audio_source.h"
#include "engine/base/log.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/engine.h"
#include "play/ball/ball.h"
#include "play/ball/bezier.h"
#include "play/ingame_hud.h"
#include "play/input_manager.h"
#include "play/referee/game.h"

#include <algorithm>
#include <limits>

namespace bowl {

void MoveBall::reflect(eng::TypeBuilder<MoveBall>& t) {
  // The ball reads the referee's current player when it starts: after the referee's set-up.
  t.base("MatchBall")
      .startOrder(10)
      .field("_twinBall", &MoveBall::_twinBall)
      .field("_createPosition", &MoveBall::_createPosition)
      .field("_cameraPosition", &MoveBall::_cameraPosition)
      .field("_ballPower", &MoveBall::_ballPower)
      .field("_twinBallPower", &MoveBall::_twinBallPower)
      .field("_backSwing", &MoveBall::_backSwing)
      .field("_backSwingBig", &MoveBall::_backSwingBig)
      .field("_ballTexture", &MoveBall::_ballTexture)
      .field("_audio", &MoveBall::_audio)
      .field("_soundPin", &MoveBall::_soundPin)
      .field("_soundBallThrow", &MoveBall::_soundBallThrow)
      .field("_soundBallRoll", &MoveBall::_soundBallRoll)
      .field("_soundBallGutter", &MoveBall::_soundBallGutter)
      .field("_soundBallGutterRoll", &MoveBall::_soundBallGutterRoll);
}
ENG_REGISTER(MoveBall);

MoveBall* MoveBall::Instance() { return SceneInstance<MoveBall>::get(); }

int32_t MoveBall::currentPlayer() const {
  const Game* g = Game::Instance();
  return g ? g->currentPlayer() : Def::PLAYER_1;
}

eng::GameObject* MoveBall::twinBall() const { return _twinBall ? &_twinBall->gameObject() : nullptr; }

// ---- life

void MoveBall::awake() {
  _rBody = getComponent<eng::Rigidbody>();
  if (!_audio) _audio = getComponent<eng::AudioSource>();
}

void MoveBall::start() {
  if (_audio) _audio->setMute(!PlayerInfo::Instance().IsSound());
  _position = transform().localPosition();
  _size = transform().localScale().x;
  _time = 1;
  reset(false);
  _ballStatus = BallStatus::STOP;
  _speedUpLimit = 2 * _speed;
  ballChanged(currentPlayer() == Def::PLAYER_1 ? PlayerInfo::Instance().equipBall() : GameManager::Instance().enemyBallType());
}

void MoveBall::onEnable() {
  _touchSub = InputManager::Instance().touchEvent.subscribe(
      *this, [this](eng::TouchPhase p, int id, float x, float y, float dx, float dy) { touch(p, id, x, y, dx, dy); });
}

void MoveBall::onDisable() {
  if (InputManager* input = Persistent<InputManager>::get()) input->touchEvent.unsubscribe(_touchSub);
  _touchSub = 0;
}

void MoveBall::stopSequences() {
  stopAllRoutines();
  _preThrow = 0;
}

void MoveBall::reset(bool isResetCamera) {
  _ballStatus = BallStatus::STOP;
  _isAI = _isReplay = _isGutter = _isControl = false;
  _moveX = 0;
  _time = 1;
  _totalTime = 0;
  _speedUpLimit = float(std::numeric_limits<int32_t>::max());  // no limit
  _speedUpLevel = 0;
  _count = 0;
  _lastVelocityZ = 0;
  _list.clear();
  _posList.clear();
  if (_ballPower) _ballPower->reset();
  if (_twinBallPower) _twinBallPower->reset();

  const eng::vec3 spawn = _createPosition ? _createPosition->transform().position() : transform().position();
  transform().setPosition(spawn);
  if (_twinBall) _twinBall->transform().setPosition(spawn);
  if (isResetCamera)
    if (eng::Camera* cam = eng::Camera::main()) {
      cam->transform().setPosition(spawn + _cameraPosition);
      cam->transform().setLocalEulerAngles({6, 0, 0});
    }
  for (eng::Rigidbody* body : {_rBody.get(), _twinBall.get()}) {
    if (!body) continue;
    body->setVelocity(eng::vec3(0));
    body->setAngularVelocity(eng::vec3(0));
    body->setKinematic(true);
    body->teleport(body->transform().position());
  }
  _vectorNormalize = eng::vec3(0);
  _isPinSoundAble = true;
  stopSequences();
}

void MoveBall::stopBall() {
  GameManager::Instance()._sendVector = _posList;
  _lastVelocityZ = 0;
  _ballStatus = BallStatus::STOP;
  stopSequences();
}

// ---- looks and items

void MoveBall::setLook(eng::GameObject& ball, int32_t index) {
  auto* r = ball.getComponent<eng::MeshRenderer>();
  if (!r || !r->material()) return;
  if (size_t(index) < _ballTexture.size() && _ballTexture[size_t(index)]) r->material()->setMainTexture(_ballTexture[size_t(index)]);
}

void MoveBall::ballChanged(int32_t index) {
  index = Ball::checkedIndex(index, "ball");
  setLook(gameObject(), index);
  if (eng::GameObject* twin = twinBall()) setLook(*twin, index);
  if (_ballPower) _ballPower->onChangeBall(index);
  if (_twinBallPower) _twinBallPower->onChangeBall(index);
}

void MoveBall::changedSound(bool isSound) {
  if (_audio) _audio->setMute(!isSound);
}

void MoveBall::setScale(float scale) {
  if (scale > _size) {
    eng::vec3 p = transform().localPosition();
    p.y += (scale - _size) / 2;
    transform().setLocalPosition(p);
  }
  _size = scale;
  transform().setLocalScale(eng::vec3(scale));
  if (eng::GameObject* twin = twinBall()) twin->transform().setLocalScale(eng::vec3(scale));
}

void MoveBall::setTwinBall(bool enable) {
  eng::GameObject* twin = twinBall();
  if (!twin) return;
  twin->setActive(enable);
  if (enable) {
    const eng::vec3 p = transform().position();
    twin->transform().setPosition({-p.x, p.y, p.z});
  }
}

void MoveBall::setGhostBall(bool enable) {
  gameObject().setLayer(engine().layers().nameToLayer(enable ? "GhostBall" : "Ball"));
  if (auto* r = getComponent<eng::MeshRenderer>(); r && r->material())
    r->material()->setColor(enable ? eng::Color(1, 1, 1, 0.3921f) : eng::Color::white());
}

void MoveBall::setReplay() {
  _isReplay = true;
  _time = 0;
}

void MoveBall::setFollowRoute() {
  _isAI = true;
  _time = 0;
}

// ---- aim and throw

eng::vec3 MoveBall::backSwing(float t) const {
  return Bezier::GetPosition(_size == 1 ? _backSwing : _backSwingBig, t);
}

void MoveBall::touch(eng::TouchPhase phase, int id, float x, float y, float dx, float dy) {
  using P = eng::TouchPhase;
  const int32_t player = currentPlayer();
  IngameHud* hud = IngameHud::Instance();
  if (player == Def::PLAYER_MULTI) {
    if (phase == P::Began && hud) hud->controlDisableAlert();
    return;
  }
  if (_ballStatus != BallStatus::STAND_BY) {
    ballControl(phase, id, x, y, dx, dy);
    return;
  }
  float& h = _backSwingHeight;
  if (phase == P::Ended) {
    if (player == Def::PLAYER_1 || player == 2) h = std::clamp(h, 0.0f, 1.0f);
  } else if (phase == P::Began || phase == P::Moved) {
    h += dy / SWING_DRAG;
    eng::vec3 world = transform().position();
    if (h > 1) {
      h = 1;
      const eng::vec3 c = backSwing(1);
      world.y = c.y, world.z = c.z;
    } else if (h >= 0) {
      const eng::vec3 c = backSwing(h);
      world.y = c.y, world.z = c.z;
    } else {
      world.y = _size / 2;
      world.z = std::min(-h, 1.0f);
    }
    transform().setPosition(world);

    const eng::vec3 local = transform().localPosition();
    const float side = std::clamp(local.x + dx * SIDE_DRAG, -AIM_X_LIMIT, AIM_X_LIMIT);
    _position = {side, local.y, local.z};
    transform().setLocalPosition(_position);
    if (eng::GameObject* twin = twinBall(); twin && twin->activeSelf())
      twin->transform().setLocalPosition({-side, local.y, local.z});

    if (h < RELEASE_HEIGHT) {
      startBall(std::clamp(dx * THROW_SIDE_SPEED, -THROW_SIDE_LIMIT, THROW_SIDE_LIMIT));
      _ballStatus = BallStatus::MOVE;
    }
  }
  if (hud && hud->isTutorialShowing()) {
    if (phase == P::Began) hud->setTutorialStep(TUTORIAL_STEP::BALL_POSITION);
    else if (phase == P::Ended) hud->setTutorialStep(TUTORIAL_STEP::TOUCH);
  }
}

void MoveBall::startBall(float moveX) {
  Game* game = Game::Instance();
  // A thrown ball's end is the one the referee takes.
  if (game && !_isAI && !_isReplay) game->ballThrown();
  if (game) game->setLookSubcam(true);
  // Recording the route for the online opponent comes with the rolling ball.
  _ballStatus = BallStatus::MOVE;
  for (eng::Rigidbody* body : {_rBody.get(), _twinBall.get()})
    if (body) body->setKinematic(false);
  _backSwingHeight = 0;
  _moveX = 0;
  if (_rBody) _rBody->setVelocity({moveX, 0, _speed});
  if (eng::GameObject* twin = twinBall(); twin && twin->activeSelf()) _twinBall->setVelocity({0, 0, _speed});
  _lastPosition = transform().position();
  if (game) {
    game->hideItemBox();
    game->stopAlertTimer();
  }
  if (_audio) {
    if (_soundBallThrow) _audio->playOneShot(_soundBallThrow);
    _audio->setClip(_soundBallRoll);
    _audio->play();
  }
  IngameHud* hud = IngameHud::Instance();
  if (hud && hud->isTutorialShowing()) {
    hud->setTutorialStep(TUTORIAL_STEP::TILT);
  } else if (GameManager::Instance().gameMode() == GameModeType::STAGE && PlayerInfo::Instance().level() <= 5 && game &&
             game->currentFrame() == 0 && game->currentRound() == 0) {
    game->showTiltTutorial();
  }
}

void MoveBall::ballControl(eng::TouchPhase, int, float, float, float, float) {
  // Steering by tilt belongs to the rolling ball; the ball in hand has none.
}

void MoveBall::setX(float x) { curX = x; }

// ---- the opponents' throws

void MoveBall::startAi(const BallRoute& route) {
  _isAI = true;
  _time = 0;
  setBezierPoints(route);
  stopSequences();
  _preThrow = startRoutine(moveBeforeAiStart());
}

void MoveBall::replay(const BallRoute& route) {
  _isReplay = true;
  _time = 0;
  _list = route;
  stopSequences();
  _preThrow = startRoutine(moveBeforeAiStart());
}

eng::Routine MoveBall::moveBeforeAiStart() {
  if (_list.empty()) co_return;
  const Game* game = Game::Instance();
  if (GameManager::Instance().isComputer() && game && game->currentRound() == 0) co_await eng::WaitSeconds{PRE_THROW_WAIT};
  bool finished = false, sliding = true, returning = false;
  float slideTime = 0, swingTime = 0, x = 0;
  eng::vec3 position{0, _size / 2, 0};
  const float fromX = _createPosition ? _createPosition->transform().position().x : transform().position().x;
  for (;;) {
    if (finished) {
      startBall(0);
      co_return;
    }
    const float dt = engine().time().deltaTime;
    slideTime += dt;
    swingTime += dt;
    if (sliding) {
      if (slideTime > 0.5f) {
        x = _list.front().x;
        sliding = false;
      } else {
        x = fromX + (_list.front().x - fromX) * std::min(2 * slideTime, 1.0f);
      }
    }
    if (!returning) {
      position = backSwing(2 * swingTime);
      if (swingTime > 0.5f) swingTime = 0, returning = true;
    } else {
      position = backSwing(1 - 2 * swingTime);
      if (swingTime > 0.5f) finished = true;
    }
    position.x = x;
    transform().setPosition(position);
    co_await eng::NextFrame;
  }
}

// ---- the computer's route

void MoveBall::getControlPosition(const eng::vec3& current, const eng::vec3& forward, const eng::vec3& backward,
                                  eng::vec3& before, eng::vec3& after) {
  const float d1 = glm::length(current - forward), d2 = glm::length(current - backward);
  if (d1 + d2 <= 0) {
    // Three points on one spot: no direction to take, the point is its own control point.
    before = after = current;
    return;
  }
  const eng::vec3 v = backward - forward;
  before = current - (d1 / (d1 + d2)) * v * 0.5f;
  after = current + (d2 / (d1 + d2)) * v * 0.5f;
}

void MoveBall::setBezierPoints(const BallRoute& position) {
  BallRoute p = position;
  // A route too short for a curve goes on straight down the lane from where it ends.
  const float height = _size / 2;
  if (p.empty()) {
    eng::logWarning("ball: the computer's route has no points; it goes straight down the middle");
    p.push_back({0, height, 0});
  }
  while (p.size() < 3) p.push_back(p.back() + eng::vec3(0, 0, 50));
  const size_t m = p.size();
  std::vector<eng::vec3> before(m), after(m);
  for (size_t i = 1; i + 1 < m; ++i) getControlPosition(p[i], p[i - 1], p[i + 1], before[i], after[i]);
  _list.clear();
  _list.insert(_list.end(), {p[0], before[1], p[1]});
  for (size_t i = 1; i + 2 < m; ++i) _list.insert(_list.end(), {p[i], after[i], before[i + 1], p[i + 1]});
  _list.insert(_list.end(), {p[m - 2], after[m - 2], p[m - 1]});
}

}  // namespace bowl
