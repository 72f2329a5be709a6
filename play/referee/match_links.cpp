/*
 * Registers the match's abstract component interfaces with the engine; no behaviour lives here.
 */
#include "play/referee/match_links.h"

namespace bowl {

ENG_REGISTER(MatchBall);
ENG_REGISTER(PinGroup);
ENG_REGISTER(LaneBuilder);
ENG_REGISTER(IntroCamera);
ENG_REGISTER(SideCamera);
ENG_REGISTER(TurnTimer);
ENG_REGISTER(ComputerOpponent);

}  // namespace bowl
