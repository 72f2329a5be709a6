#pragma once
// One pin of a group: a rigid body the ball and the other pins knock over. It puts itself back on
// its spot when the group asks, times its first touch of a hit (so the opponent's hits replay the
// same way), replays one pin of the opponent's hit, takes the bonus look, plays its knocks and
// tells the computer opponent what it is worth as a target.
#include "core/game_types.h"
#include "engine/base/math.h"
#include "engine/scene/component.h"
#include "engine/scene/types.h"

#include <memory>
#include <vector>

namespace eng {
class AudioClip;
class AudioSource;
class Material;
class Rigidbody;
}  // namespace eng

namespace bowl {

class Pin : public eng::Component {
 public:
  static void reflect(eng::TypeBuilder<Pin>& t);

  // Upright on `position` (local to the group), at rest.
  void reset(const eng::vec3& position);
  // Starts the hit clock now.
  void resetDelayTime();
  void changedSound(bool isSound);
  void setBonusPin(bool isBonus);
  // When the pin was first touched in this hit, and whether it is shown.
  PIN_INFO getPinInfo() const;
  // Replays this pin of the opponent's hit: one that stood is held still, one that fell is thrown
  // over after its delay.
  void applyForce(float delayTime, bool isKinematic, const eng::vec3& ballPosition);
  // Worth as a target: 1 with nothing standing behind, more for every standing pin behind it.
  float getValue() const;
  int32_t getChildValue() const;

  // Whether the pose the physics left is a number; a pin thrown out of the world is not (said
  // once until the pin is put back).
  bool poseFinite() const;

  eng::vec3 forceVector{0};  // the pin's velocity at its first contact; zero until hit

  void awake() override;
  void onEnable() override;
  void onCollisionEnter(const eng::Collision& c) override;

 private:
  // The pin behind at `i` when it is set and shown.
  const Pin* shownChild(size_t i) const;
  // The pin behind at `i` unless it is already on `path`, the way down to this pin.
  const Pin* childOnWay(size_t i, const std::vector<const Pin*>& path) const;
  // `path`: the pins on the way down to this one.
  int32_t childValue(std::vector<const Pin*>& path) const;
  eng::Routine applyForceLater(float delayTime, eng::vec3 ballPosition);
  eng::Rigidbody* body() const;

  std::vector<eng::Ref<Pin>> _child = std::vector<eng::Ref<Pin>>(2);  // the two pins behind
  eng::Ref<eng::AudioSource> _audio;  // unset: the source on the pin's own object
  std::shared_ptr<eng::AudioClip> _soundPin, _soundGround;
  std::shared_ptr<eng::Material> _matNormal, _matBonus;
  bool _isGroundSoundAble = true;
  float _checkStartTime = 0;
  float _delayTime = 0;
  mutable bool _toldPoseNotFinite = false;
  mutable bool _toldChildLoop = false;
};

}  // namespace bowl
