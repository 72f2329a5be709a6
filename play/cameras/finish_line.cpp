#include "play/cameras/finish_line.h"

#include "engine/physics/collider.h"
#include "engine/scene/engine.h"
#include "engine/scene/game_object.h"
#include "play/referee/game.h"

namespace bowl {

void FinishLine::reflect(eng::TypeBuilder<FinishLine>&) {}
ENG_REGISTER(FinishLine);

void FinishLine::onTriggerExit(eng::Collider& other) {
  const std::string& layer = engine().layers().layerToName(other.gameObject().layer());
  if (layer != "Ball" && layer != "GhostBall" && layer != "MultiBall") return;
  // The referee takes it only while a thrown ball is open: the reset teleport out of here is none.
  if (Game* game = Game::Instance()) game->onFinishLine();
}

}  // namespace bowl
