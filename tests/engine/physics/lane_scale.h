#pragma once
// World scale of a ten-pin lane in scene units, to USBC proportions. The ball rests at a height
// of half its size (size 1 is the standard ball), so one unit is the ball's diameter, 8.5 in;
// the throw speed of 20 units per second and the pins beyond z = 60 follow from that.
// Axes: x across the lane (0 on the centre line), y up, z from the foul line (z = 0) to the pins.
namespace lane {

inline constexpr float kUnitsPerInch = 1.0f / 8.5f;
constexpr float inches(float in) { return in * kUnitsPerInch; }
constexpr float feet(float ft) { return inches(ft * 12); }

inline constexpr float kBallDiameter = inches(8.5f);  // = 1
inline constexpr float kBallRadius = kBallDiameter / 2;
inline constexpr float kBallMass = 7.26f;             // 16 lb, in kilograms
inline constexpr float kThrowSpeed = 20;              // units per second (about 9.7 mph)

inline constexpr float kLaneWidth = inches(41.5f);
inline constexpr float kGutterWidth = inches(9.25f);
inline constexpr float kGutterDepth = inches(1.875f);
inline constexpr float kHeadPinZ = feet(60);                            // foul line to the head pin
inline constexpr float kLaneLength = feet(62) + inches(10.1875f);       // foul line to the pit
inline constexpr float kKickbackHeight = inches(20);

inline constexpr float kPinSpacing = inches(12);                        // centre to centre
inline constexpr float kPinRowDepth = inches(10.392f);                  // 12 in x sin 60
inline constexpr float kPinHeight = inches(15);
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

// The pin's outline: (height above the base, diameter), in inches.
struct ProfilePoint {
  float height, diameter;
};
inline constexpr ProfilePoint kPinProfile[] = {
    {0, 2.031f},     {0.375f, 2.45f},  {0.75f, 2.828f}, {1.5f, 3.43f},   {2.25f, 3.906f},
    {3.375f, 4.51f}, {4.5f, 4.766f},   {5.875f, 4.563f}, {7.25f, 3.703f}, {8.625f, 2.472f},
    {9.375f, 1.965f}, {10, 1.797f},    {10.875f, 1.87f}, {11.75f, 2.17f}, {12.5f, 2.38f},
    {13.5f, 2.5f},   {14.1f, 2.25f},   {14.6f, 1.7f},   {14.9f, 0.9f},   {15, 0.3f},
};

}  // namespace lane
