#pragma once
// The lane in scene units, the one scale of the game: one unit is the ball's diameter (8.5 in),
// so a ball of size 1 rests with its centre at y = 0.5. The ball starts at z = 0, the head pin
// stands at z = 100, and the rack, the lane's width and the gutters keep USBC proportions to
// the ball. The lane is longer than a real one in proportion: the throw speed, the routes and the
// cameras are authored for a head pin at 100.
// Axes: x across the lane (0 on the centre line), y up, z from the throw line to the pit.
// The lane templates in data/ are authored in these numbers; a test holds them to these.
namespace bowl::lane {

inline constexpr float kUnitsPerInch = 1.0f / 8.5f;
constexpr float inches(float in) { return in * kUnitsPerInch; }

inline constexpr float kBallDiameter = inches(8.5f);  // = 1
inline constexpr float kBallRadius = kBallDiameter / 2;
inline constexpr float kBallMass = 7.26f;             // 16 lb, in kilograms
inline constexpr float kThrowSpeed = 20;              // units per second, forward

inline constexpr float kLaneWidth = inches(41.5f);    // x in +-2.44
inline constexpr float kGutterWidth = inches(9.25f);
inline constexpr float kGutterDepth = inches(1.875f);
inline constexpr float kKickbackHeight = inches(20);
// The lane floor runs from behind the throw line to the edge of the pit behind the pins.
inline constexpr float kFloorStartZ = -10;
inline constexpr float kFloorLength = 117;
inline constexpr float kPitZ = kFloorStartZ + kFloorLength;
// The "Ground" floor's local scale is (width, 1, kFloorLength), its width by the kind of lane:
// the plain lane, the same widened to meet both gutter blockers, and a bonus lane's wide field.
inline constexpr float kGroundWidth = 5.4f;
inline constexpr float kGroundWidthBlocked = 8.0f;
inline constexpr float kGroundWidthBonus = 13.4f;
// The gutter blockers: a cover over each gutter and a rail a ball high from the gutter's outer
// edge to the widened floor's, so a ball that leaves the lane rolls over the gutter and back.
inline constexpr float kBlockerRailHeight = kBallDiameter;

// A ball this far down has left the lane (the gutters' bed is at -kGutterDepth, the pit's trigger
// ends at -1.5); a ball slower than kRestSpeed (units per second) is taken to be at rest.
inline constexpr float kFallenY = -3;
inline constexpr float kRestSpeed = 0.2f;

inline constexpr float kHeadPinZ = 100;
inline constexpr float kPinSpacing = inches(12);                        // centre to centre
inline constexpr float kPinRowDepth = inches(10.392f);                  // 12 in x sin 60
inline constexpr float kPinHeight = inches(15);
inline constexpr float kPinBellyDiameter = inches(4.766f);
inline constexpr float kPinBaseDiameter = inches(2.031f);
inline constexpr float kPinMass = 1.59f;                                // 3 lb 8 oz

// Spots of pins 1 to 10 (x, z), seen from the bowler: 2 left of 1, 3 right of it, 7 to 10 in
// the back row from left to right.
struct Spot {
  float x, z;
};
inline constexpr Spot kPinSpots[10] = {
    {0, kHeadPinZ},
    {-kPinSpacing / 2, kHeadPinZ + kPinRowDepth},
    {kPinSpacing / 2, kHeadPinZ + kPinRowDepth},
    {-kPinSpacing, kHeadPinZ + 2 * kPinRowDepth},
    {0, kHeadPinZ + 2 * kPinRowDepth},
    {kPinSpacing, kHeadPinZ + 2 * kPinRowDepth},
    {-1.5f * kPinSpacing, kHeadPinZ + 3 * kPinRowDepth},
    {-0.5f * kPinSpacing, kHeadPinZ + 3 * kPinRowDepth},
    {0.5f * kPinSpacing, kHeadPinZ + 3 * kPinRowDepth},
    {1.5f * kPinSpacing, kHeadPinZ + 3 * kPinRowDepth},
};

// The pin's outline is its mesh, "meshes/lane/pin" (a lathe profile); its collider is the hull.
inline constexpr const char* kPinMesh = "meshes/lane/pin";

}  // namespace bowl::lane
