#include "play/ingame_hud.h"

namespace bowl {

// Registered without a maker, so the in-game screen can name it as its base.
void IngameHud::reflect(eng::TypeBuilder<IngameHud>& t) { t.base("UIScreen"); }
ENG_REGISTER(IngameHud);

}  // namespace bowl
