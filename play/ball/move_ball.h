#pragma once
// The bowling ball of the game scene. While it stands ready a drag down the screen lifts it along
// the back-swing curve, a drag up lowers it and pushes it forward, a drag across moves it over the
// lane, and a push past the release point throws it with a sideways speed from that one touch
// event. The opponents' balls swing and leave on their own before following their route. A twin
// ball mirrors it across the lane's centre line when the twin-ball item is on.
//
// Once thrown, every physics step turns it to look rolling and then drives it: the player's ball
// by the device's tilt (with extra gravity, and the twin mirrored), the computer's along its curve
// pieces, the remote opponent's through its recorded points. Every frame the main camera follows
// it. Gutters, speed pads, pins and jumps change it through its contacts. The end of a ball is the
// referee's: the finish trigger reports it, the player's ball itself when it slows below the end
// speed, and a watchdog for every ball that neither would end (at rest, fallen off the lane, or
// rolling far longer than any real roll).
//
// The ball lives in the lane's coordinates: x across (the twin at -x), y up, z down the lane.
#include "engine/audio/audio_clip.h"
#include "engine/base/math.h"
#include "engine/input/input.h"
#include "engine/render/texture.h"
#include "engine/scene/component.h"
#include "engine/scene/game_object.h"
#include "engine/scene/types.h"
#include "play/ball/ball_power.h"
#include "play/referee/match_links.h"

#include <memory>
#include <string_view>
#include <vector>

namespace eng {
class AudioSource;
class Collider;
class Rigidbody;
class Transform;
struct Collision;
}  // namespace eng

namespace bowl {

class MoveBall : public MatchBall {
 public:
  static void reflect(eng::TypeBuilder<MoveBall>& t);
  // The ball of the loaded scenes, or null.
  static MoveBall* Instance();

  static constexpr float COMPUTER_SPLIT_TIME = 1.4f;  // seconds per piece of the computer's route
  static constexpr float MULTI_SPLIT_TIME = 0.2f;     // seconds between recorded route points
  // A drag of a fifth of the screen's height lifts the ball through the whole back-swing.
  static constexpr float SWING_DRAG = -0.2f;
  static constexpr float RELEASE_HEIGHT = -0.5f;      // pushed further forward than this: thrown
  static constexpr float SIDE_DRAG = 4;               // lane units per screen width
  static constexpr float AIM_X_LIMIT = 1.4f;          // the ball stays between the lane's arrows
  static constexpr float THROW_SIDE_SPEED = 20 * 3.5f;  // per screen width of the release event
  static constexpr float THROW_SIDE_LIMIT = 7;
  static constexpr float PRE_THROW_WAIT = 5;          // the computer's pause before a frame's first ball
  // Rolling.
  static constexpr float EXTRA_GRAVITY = 1.5f;        // taken off the vertical speed every physics step
  static constexpr float END_SPEED = 8;               // the player's ball slower than this forward has ended
  static constexpr float TILT_DEAD_ZONE = 0.1f;       // tilts inside it do not steer
  static constexpr float MOVE_X_LIMIT = 3.5f;         // the steering's sideways acceleration at most
  static constexpr float TUTORIAL_END_Z = 60;         // the tilt hint goes once the ball is past here
  static constexpr float CAMERA_X_LIMIT = 0.7f;       // the follow camera hardly moves sideways
  static constexpr float CAMERA_RUN = 98;             // how far beyond its start the camera follows
  static constexpr float CAMERA_RUN_BONUS = 83;
  static constexpr float GUTTER_CAMERA_X = 3.25f;     // where the camera swings to beside a gutter ball
  static constexpr float GUTTER_CAMERA_YAW = 8;
  static constexpr float GUTTER_SPEED_FACTOR = 1.2f;  // a gutter ball runs at this times the throw speed
  static constexpr float SPEED_DOWN_WAIT = 0.5f;      // after the last pad is left
  static constexpr float PIN_SOUND_VOLUME = 0.3f;
  // The end-of-ball watchdog: still this long, or rolling this long after the throw.
  static constexpr float END_REST_TIME = 2;
  static constexpr float END_MAX_ROLL_TIME = 30;

  // ---- what the referee and the items call
  BallStatus ballStatus() const override { return _ballStatus; }
  void setBallStatus(BallStatus status) override { _ballStatus = status; }
  void reset(bool isResetCamera) override;
  void stopBall() override;
  void startAi(const BallRoute& route) override;
  void replay(const BallRoute& route) override;
  void startBall() override { startBall(0); }
  void startBall(float moveX);
  void ballChanged(int32_t index) override;
  float size() const override { return _size; }
  bool isGutter() const override { return _isGutter; }
  void changedSound(bool isSound) override;
  void setScale(float scale) override;
  void setTwinBall(bool enable) override;
  void setGhostBall(bool enable) override;
  void setReplay();
  void setFollowRoute();
  bool hasBezierData() const { return !_list.empty(); }
  // A speed pad entered: the forward speed doubles, but no higher than the first pad of the ball
  // took it.
  void setSpeedUp();

  // ---- input
  void touch(eng::TouchPhase phase, int id, float x, float y, float dx, float dy);
  // One tilt steering update of the rolling ball; the touch arguments are not used.
  void ballControl(eng::TouchPhase phase, int id, float x, float y, float dx, float dy);
  void setX(float x);

  // ---- the computer's route as curve pieces: a quadratic in, cubics between the inner points,
  // a quadratic out, each with a smooth tangent at the inner points.
  void setBezierPoints(const BallRoute& position);
  // The control points either side of `current`: `forward` is the route point before it,
  // `backward` the one after.
  static void getControlPosition(const eng::vec3& current, const eng::vec3& forward, const eng::vec3& backward,
                                 eng::vec3& before, eng::vec3& after);

  // The back-swing curve at t (0 at rest, 1 at the top): the big ball's unless the size is 1.
  eng::vec3 backSwing(float t) const;
  float backSwingHeight() const { return _backSwingHeight; }
  const std::vector<eng::vec3>& list() const { return _list; }
  eng::GameObject* twinBall() const override;
  // The steering as the tilt has set it.
  float moveX() const { return _moveX; }
  bool isControl() const { return _isControl; }

  void awake() override;
  void start() override;
  void onEnable() override;
  void onDisable() override;
  void fixedUpdate() override;
  void update() override;
  void onCollisionEnter(const eng::Collision& c) override;
  void onCollisionExit(const eng::Collision& c) override;
  void onTriggerEnter(eng::Collider& other) override;
  void onTriggerExit(eng::Collider& other) override;

 private:
  eng::Routine moveBeforeAiStart();
  eng::Routine printFoot();
  eng::Routine setSpeedDown();
  eng::Routine gutterCameraMove();
  // The three ways a thrown ball is driven, one per physics step.
  void followRoute(float dt);
  void followReplay(float dt);
  void steer(float dt);
  void rollingLook();
  void followCamera(eng::Transform& cam, float dt);
  // Reports the end of a ball nothing else would end, once.
  void watchEnd(float dt);
  bool isLayer(int layer, std::string_view name) const;
  // How many of the ball's own colliders are inside `pad` after this change; its sphere and its
  // power trigger both report the pad, which counts once for the ball.
  int padContacts(eng::Collider& pad, int change);
  void stopSequences();
  int32_t currentPlayer() const;
  void setLook(eng::GameObject& ball, int32_t index);

  // Fields in the order the game has always had them.
  float curX = 0;
  float curX2 = 0;
  BallStatus _ballStatus = BallStatus::STOP;
  eng::Ref<eng::Rigidbody> _rBody;
  eng::vec3 _position{0};
  eng::vec3 _vectorNormalize{0};
  eng::vec3 _velocity{0};
  eng::vec3 _velocity_twin{0};
  float _lastVelocityZ = 0;
  eng::Ref<eng::Rigidbody> _twinBall;
  eng::Ref<eng::GameObject> _createPosition;
  eng::vec3 _cameraPosition{0};
  float _size = 1;
  float _speed = 20;
  eng::Ref<BallPower> _ballPower;
  eng::Ref<BallPower> _twinBallPower;
  bool _isControl = false;
  eng::vec3 _lastPosition{0};
  std::vector<eng::vec3> _posList;
  std::vector<eng::vec3> _list;
  float _moveX = 0;
  float _accelerator = 25;
  bool _isAI = false;
  bool _isReplay = false;
  int32_t _count = 0;
  bool _isGutter = false;
  float _time = 0;
  float _totalTime = 0;
  std::vector<eng::vec3> _backSwing;
  std::vector<eng::vec3> _backSwingBig;
  float _backSwingHeight = 0;
  float _speedUpLimit = 0;
  int32_t _speedUpLevel = 0;
  bool _isPinSoundAble = true;
  std::vector<std::shared_ptr<eng::Texture>> _ballTexture;
  eng::Ref<eng::AudioSource> _audio;
  std::shared_ptr<eng::AudioClip> _soundPin;
  std::shared_ptr<eng::AudioClip> _soundBallThrow;
  std::shared_ptr<eng::AudioClip> _soundBallRoll;
  std::shared_ptr<eng::AudioClip> _soundBallGutter;
  std::shared_ptr<eng::AudioClip> _soundBallGutterRoll;

  eng::RoutineId _preThrow = 0;
  eng::SubscriptionId _touchSub = 0;
  bool _gutterCameraMoving = false;
  struct PadContact {
    eng::Ref<eng::Collider> pad;
    int count = 0;
  };
  std::vector<PadContact> _pads;
  // The watchdog: armed at the throw, disarmed when it reports or the ball is reset.
  bool _watchEnd = false;
  float _restTime = 0;
  float _rollTime = 0;
  bool _toldBadTilt = false;
};

}  // namespace bowl
