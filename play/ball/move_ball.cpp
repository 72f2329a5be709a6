/*
 * Carries a ball from its place at the start through aiming, the throw and the roll until its end
 * is reported. A drag, or a scripted swing for computer and replay throws, leads to startBall;
 * from then on fixedUpdate moves the ball by one of three drivers: a curve route, a recorded route
 * or tilt steering. _ballStatus gates nearly all of it: touch aims only in STAND_BY, and the
 * drivers run only in MOVE. The recorder, swings, delayed slow-down and gutter camera are routines
 * that stopSequences ends together. reset must run between balls, as it clears the route, flags,
 * pads and timers they share.
 */
#include "play/ball/move_ball.h"

#include "core/def.h"
#include "core/game_manager.h"
#include "core/player_info.h"
#include "core/singleton.h"
#include "engine/audio/audio_source.h"
#include "engine/base/log.h"
#include "engine/physics/collider.h"
#include "engine/physics/collision.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/engine.h"
#include "play/ball/ball.h"
#include "play/ball/bezier.h"
#include "play/ingame_hud.h"
#include "play/input_manager.h"
#include "play/lane/lane.h"
#include "play/referee/game.h"
#include "play/referee/match_message.h"

#include <algorithm>
#include <cmath>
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
  // Must follow reset, which lifts the limit altogether.
  _speedUpLimit = 2 * _speed;
  ballChanged(currentPlayer() == Def::PLAYER_1 ? PlayerInfo::Instance().equipBall() : GameManager::Instance().enemyBallType());
}

void MoveBall::onEnable() {
  _touchSub = InputManager::Instance().touchEvent.subscribe(
      *this, [this](eng::TouchPhase p, int id, float x, float y, float dx, float dy) { touch(p, id, x, y, dx, dy); });
}

void MoveBall::onDisable() {
  // The input manager may already be gone here, so it is looked up and checked; the id is cleared
  // either way.
  if (InputManager* input = Persistent<InputManager>::get()) input->touchEvent.unsubscribe(_touchSub);
  _touchSub = 0;
}

// Ends the recorder, the swing before a throw, a waiting slow-down and the gutter camera. The flag
// has to be cleared here because a stopped gutterCameraMove never reaches its own last line, and
// update would then start no further swing.
void MoveBall::stopSequences() {
  stopAllRoutines();
  _preThrow = 0;
  _gutterCameraMoving = false;
}

// Leaves the ball kinematic and in STOP, where touch does not aim it; aiming needs STAND_BY. The
// recorded route is dropped without being handed on, so stopBall has to come first if the route is
// to be sent.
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
  _pads.clear();
  _watchEnd = false;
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
    // The transform was moved above; the body is brought to the same spot so that the two agree.
    body->teleport(body->transform().position());
  }
  _vectorNormalize = eng::vec3(0);
  // Back at the start the ball has not rolled: its look turns from here.
  _lastPosition = transform().position();
  _isPinSoundAble = true;
  stopSequences();
}

// Ends the control of the ball, not its motion: the velocity is left alone, so the ball rolls on
// by physics, and watchEnd stays armed to report its end. The route is copied, so a second call
// before reset hands on the same points again.
void MoveBall::stopBall() {
  // The recorded route, empty when nothing was recorded, for the online message.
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

// The index is checked once up front so that look and trigger radius agree: for 12, both take ball
// 0.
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

// A growing ball is lifted by half the growth so that its underside stays where it was: from 1 to
// 1.5 it rises by 0.25. This needs the old _size, so it comes before the assignment. A shrinking
// ball is not lowered. _size also picks the back-swing curve and gives the rolling radius.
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

// The twin is the ball mirrored across x 0: with the ball at x 0.4 it appears at x -0.4.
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

// Sets only the mode and restarts its clock; the points must already be in _list, since
// followReplay does nothing without them. The mode has to be set before startBall, which calls
// ballThrown only for balls that are neither replayed nor on a route.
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
  // The swing height is kept between touches, so a new drag goes on where the last one ended.
  // Lifting the finger never throws; it only brings the height back into 0 to 1, which cancels a
  // forward push that stopped short of the release.
  float& h = _backSwingHeight;
  if (phase == P::Ended) {
    if (player == Def::PLAYER_1 || player == 2) h = std::clamp(h, 0.0f, 1.0f);
  } else if (phase == P::Began || phase == P::Moved) {
    // Up to 1 the height is the position on the back-swing curve, and more is cut to 1. Below 0
    // the ball lies on the lane and is pushed ahead: -0.3 puts it at z 0.3, half its size above
    // the ground.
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

// The common throw for all drivers: touch passes the sideways speed of the finger, the scripted
// swing passes 0. It undoes what reset did to the bodies, so the velocities are given only after
// both have left the kinematic state.
void MoveBall::startBall(float moveX) {
  Game* game = Game::Instance();
  // A thrown ball's end is the one the referee takes.
  if (game && !_isAI && !_isReplay) game->ballThrown();
  if (game) game->setLookSubcam(true);
  // The local player's ball is recorded for the opponent, also when a computer's route throws it.
  if (GameManager::Instance().gameMode() == GameModeType::MULTI && !_isReplay && currentPlayer() == Def::PLAYER_1)
    startRoutine(printFoot());
  _ballStatus = BallStatus::MOVE;
  // Arms watchEnd with fresh timers, so that rest or rolling time from the previous ball does not
  // count against this one.
  _watchEnd = true;
  _restTime = _rollTime = 0;
  for (eng::Rigidbody* body : {_rBody.get(), _twinBall.get()})
    if (body) body->setKinematic(false);
  _backSwingHeight = 0;
  _moveX = 0;
  if (_rBody) _rBody->setVelocity({moveX, 0, _speed});
  if (eng::GameObject* twin = twinBall(); twin && twin->activeSelf()) _twinBall->setVelocity({0, 0, _speed});
  // fixedUpdate skips rollingLook in STAND_BY, so the stored position is older than the swing.
  // Without this line the first step would turn the ball by the whole distance it was dragged.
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

// ---- rolling

void MoveBall::ballControl(eng::TouchPhase, int, float, float, float, float) {
  // The touch itself is ignored: once the ball is no longer standing by, steering comes from the
  // tilt alone.
  curX2 = InputManager::Instance().tilt();
  setX(curX2);
}

void MoveBall::setX(float x) {
  if (_ballStatus == BallStatus::STOP) return;
  const int32_t player = currentPlayer();
  if (player != Def::PLAYER_1 && player != Def::PLAYER_2) return;
  // NaN fails every comparison, so without this test it would miss the dead zone and steer to the
  // negative side as if the device were tilted there.
  if (!std::isfinite(x)) {
    // A sensor that reads nothing usable steers as it last did.
    if (!_toldBadTilt) eng::logWarning("ball: a tilt reading of {} is not a number; readings like it are dropped", x);
    _toldBadTilt = true;
    return;
  }
  curX = x;
  if (x > -TILT_DEAD_ZONE && x < TILT_DEAD_ZONE) {
    _isControl = false;
    _moveX = 0;
    return;
  }
  // However far the device is tilted, the steering ramps at the same rate.
  _isControl = true;
  const float dt = engine().time().deltaTime;
  // Builds up a sideways acceleration that steer applies. Tilting the other way first works off
  // what has built up, while passing through the dead zone drops it to 0 at once.
  _moveX += (x >= TILT_DEAD_ZONE ? _accelerator : -_accelerator) * dt;
  _moveX = std::clamp(_moveX, -MOVE_X_LIMIT, MOVE_X_LIMIT);
}

// The look and the watch for the end also run in STOP, because a ball that has hit a pin still
// rolls. Only the drivers need MOVE, and a route takes precedence over a replay.
void MoveBall::fixedUpdate() {
  if (_ballStatus == BallStatus::STAND_BY) return;
  const float dt = engine().time().deltaTime;
  rollingLook();
  if (_ballStatus == BallStatus::MOVE) {
    _time += dt;
    if (_isAI) followRoute(dt);
    else if (_isReplay) followReplay(dt);
    else steer(dt);
  }
  watchEnd(dt);
}

// Distance over radius gives the angle in radians, turned into degrees. For a ball of size 1 that
// moves 0.1 forward to z 60, 0.1 / 0.5 is 11.46 degrees, and the factors 0.2 and 2 make it 4.58.
// The twin gets the opposite sideways turn, as it moves in mirror image.
void MoveBall::rollingLook() {
  const eng::vec3 p = transform().position();
  const float r = _size / 2;
  // The forward roll is slowed to a fifth, and grows down the lane (twice as fast at z 60).
  const float a = (p.z - _lastPosition.z) / r * 57.29578f * 0.2f * (p.z / 60 + 1);
  const float c = (p.x - _lastPosition.x) / r * 57.29578f;
  _lastPosition = p;
  if (a == 0 && c == 0) return;
  transform().rotate({a, 0, -c}, eng::Space::World);
  if (eng::GameObject* twin = twinBall(); twin && twin->activeSelf()) twin->transform().rotate({a, 0, c}, eng::Space::World);
}

// Walks the pieces that setBezierPoints laid out, each taking COMPUTER_SPLIT_TIME. A route of 5
// points gives a list of 14 and k = 2: piece 0 is entries 0 to 2, piece 1 is 3 to 6, piece 2 is 7
// to 10 and the last is 11 to 13. Time left over at a change of piece is carried on, so the pace
// does not drift.
void MoveBall::followRoute(float dt) {
  if (_list.empty()) return;
  if (_time >= COMPUTER_SPLIT_TIME) {
    _time -= COMPUTER_SPLIT_TIME;
    ++_count;
  }
  const int n = int(_list.size());
  const int k = (n - 6) / 4;  // cubic pieces between the quadratic first and last
  if (_count < k + 2) {
    std::vector<eng::vec3> piece;
    const bool last = _count > k;
    if (_count == 0) piece = {_list[0], _list[1], _list[2]};
    else if (last) piece = {_list[size_t(n - 3)], _list[size_t(n - 2)], _list[size_t(n - 1)]};
    else piece.assign(_list.begin() + (4 * _count - 1), _list.begin() + (4 * _count + 3));
    const eng::vec3 at = Bezier::GetPosition(piece, _time / COMPUTER_SPLIT_TIME);
    if (!last) transform().setLocalPosition(at);
    else if (_rBody) _rBody->movePosition(at);
    // The body takes a move at the next step, so on the last piece the direction lags a step.
    const eng::vec3 now = transform().localPosition();
    // Normalizing a zero vector gives NaN, so a step without forward movement keeps the previous
    // direction.
    if (now.z != _position.z) _vectorNormalize = glm::normalize(now - _position);
    _position = now;
  } else if (_rBody) {
    // The route is done: on straight in its last direction at the throw speed.
    _rBody->movePosition(transform().localPosition() + _vectorNormalize * _speed * dt);
  }
}

void MoveBall::followReplay(float) {
  if (_list.empty()) return;
  // Steps over as many recorded intervals as the time covers, then moves in a straight line
  // between two points. A quarter of the way from z 10 to z 12 is z 10.5.
  while (_time >= MULTI_SPLIT_TIME) {
    ++_count;
    _time -= MULTI_SPLIT_TIME;
  }
  // Past its last point the ball moves by physics alone.
  if (size_t(_count) + 1 >= _list.size()) return;
  const eng::vec3 from = _list[size_t(_count)], to = _list[size_t(_count) + 1];
  if (_rBody) _rBody->movePosition(from + (to - from) * (_time / MULTI_SPLIT_TIME));
}

void MoveBall::steer(float dt) {
  if (!_rBody) return;
  // Kept in a member because the contact handlers need the speed from before a hit, when the
  // body's own velocity may already have changed.
  _velocity = _rBody->velocity();
  _velocity_twin = _twinBall ? _twinBall->velocity() : eng::vec3(0);
  // A ball bouncing back is out of play; the rest of the step still runs, so it also ends below.
  if (_velocity.z < 0) stopBall();
  if (_isGutter) _velocity.x = 0;
  else if (_isControl) _velocity.x += _moveX * dt;
  // Taken off once per step and not scaled by dt, so changing the physics step would change how
  // fast balls fall.
  _velocity.y -= EXTRA_GRAVITY;
  _velocity_twin = {-_velocity.x, _velocity.y, _velocity.z};
  _rBody->setVelocity(_velocity);
  if (eng::GameObject* twin = twinBall(); twin && twin->activeSelf()) _twinBall->setVelocity(_velocity_twin);
  if (IngameHud* hud = IngameHud::Instance(); hud && hud->isTutorialShowing() && transform().localPosition().z > TUTORIAL_END_Z)
    hud->setTutorialStep(TUTORIAL_STEP::NONE);
  if (_velocity.z < END_SPEED)
    if (Game* game = Game::Instance()) game->onFinishLine();
  _totalTime += dt;
}

// The finish trigger ends the balls that reach the pit; a ball that stops short of it among the
// pins, one that leaves the lane and one that never stops are ended here. The report goes through
// the referee's gate, so it judges nothing once the ball's end has been taken.
void MoveBall::watchEnd(float dt) {
  if (!_watchEnd) return;
  // The finish trigger or a skip has already ended this ball: nothing is left to watch.
  if (Game* game = Game::Instance(); game && !game->isEndReportOpen()) {
    _watchEnd = false;
    return;
  }
  _rollTime += dt;
  const float speed = _rBody ? glm::length(_rBody->velocity()) : 0;
  // Only unbroken rest counts: a single step at kRestSpeed or faster starts the time again.
  // Without a body the speed reads 0 and counts as rest.
  _restTime = speed < lane::kRestSpeed ? _restTime + dt : 0;
  const char* why = transform().position().y < lane::kFallenY ? "fell off the lane"
                    : _restTime >= END_REST_TIME           ? "came to rest"
                    : _rollTime >= END_MAX_ROLL_TIME       ? "rolled too long"
                                                           : nullptr;
  if (!why) return;
  // Disarmed before the report, so one throw is reported from here at most once.
  _watchEnd = false;
  eng::logInfo("ball: it {} short of the finish line; its end is reported", why);
  if (Game* game = Game::Instance()) game->onFinishLine();
}

// The opponent's reader refuses longer routes than a ball can record.
static_assert(match_message::kMaxRoutePoints >= size_t(MoveBall::END_MAX_ROLL_TIME / MoveBall::MULTI_SPLIT_TIME) + 1);

// Has no end of its own and runs until stopSequences. The first point is taken at the throw, then
// one per MULTI_SPLIT_TIME, the same spacing followReplay plays back.
eng::Routine MoveBall::printFoot() {
  for (;;) {
    _posList.push_back(transform().position());
    co_await eng::WaitSeconds{MULTI_SPLIT_TIME};
  }
}

// ---- the camera

void MoveBall::update() {
  eng::Camera* cam = eng::Camera::main();
  if (!cam) return;
  if (_ballStatus == BallStatus::MOVE && !_isGutter) {
    followCamera(cam->transform(), engine().time().deltaTime);
    // Polled each frame, because a rolling ball steers even when no finger touches the screen.
    ballControl(eng::TouchPhase::Moved, 0, 0, 0, 0, 0);
  } else if (_isGutter && cam->transform().position().x == 0 && !_gutterCameraMoving) {
    // One swing at a time: while paused the camera stands at 0 and would start one every frame.
    _gutterCameraMoving = true;
    startRoutine(gutterCameraMove());
  }
}

// The camera keeps its x and stops after run while the ball goes on. On the lane the ball's height
// is _size / 2 and target.y equals rest. When it jumps 1 higher, a frame of 0.02 seconds pulls the
// camera back by 0.02, so it follows most of the jump.
void MoveBall::followCamera(eng::Transform& cam, float dt) {
  const eng::vec3 ball = transform().position();
  const eng::vec3 target = _cameraPosition + eng::vec3(0, ball.y, ball.z);
  const float rest = _size / 2 + _cameraPosition.y;
  const float run = GameManager::Instance().isBonusStage() ? CAMERA_RUN_BONUS : CAMERA_RUN;
  cam.setPosition({std::clamp(target.x, -CAMERA_X_LIMIT, CAMERA_X_LIMIT), target.y + (rest - target.y) * dt,
                   std::min(target.z, _cameraPosition.z + run)});
}

// A swing of one second. The side and both end poses are fixed at the start, so later movement of
// the ball does not bend it. Each way out clears the flag that update tests before it starts
// another.
eng::Routine MoveBall::gutterCameraMove() {
  eng::Camera* main = eng::Camera::main();
  if (!main) {
    _gutterCameraMoving = false;
    co_return;
  }
  eng::Ref<eng::Camera> cam(main);
  const eng::vec3 from = cam->transform().position(), angles = cam->transform().localEulerAngles();
  const bool right = transform().position().x > 0;
  // Aside, away from the gutter the ball is in, and turned towards it.
  const eng::vec3 to{right ? -GUTTER_CAMERA_X : GUTTER_CAMERA_X, from.y, from.z + _cameraPosition.z};
  const eng::vec3 toAngles{angles.x, right ? GUTTER_CAMERA_YAW : -GUTTER_CAMERA_YAW, angles.z};
  float time = 0;
  for (;;) {
    // The camera may be destroyed between two frames, so the reference is tested anew on each
    // pass.
    if (!cam) break;
    time += engine().time().deltaTime;
    const float p = std::min(time, 1.0f);
    cam->transform().setPosition(from + (to - from) * p);
    cam->transform().setLocalEulerAngles(angles + (toAngles - angles) * p);
    if (time > 1) break;
    co_await eng::WaitEndOfFrame{};
  }
  _gutterCameraMoving = false;
}

// ---- contacts

bool MoveBall::isLayer(int layer, std::string_view name) const { return engine().layers().layerToName(layer) == name; }

void MoveBall::onCollisionEnter(const eng::Collision& c) {
  // Landing after a jump gives back the forward speed the ball left the ground with.
  if (_ballStatus == BallStatus::MOVE && isLayer(c.layer, "Ground") && _lastVelocityZ > 0.1f && _rBody)
    _rBody->setVelocity({_velocity.x, _velocity.y, _lastVelocityZ});
  if (c.tag == "Gutter") {
    _isGutter = true;
    if (_rBody) {
      // Read again, since the landing above may just have changed it. The forward speed becomes a
      // fixed share of _speed, however fast the ball came in.
      const eng::vec3 v = _rBody->velocity();
      _rBody->setVelocity({v.x, v.y, _speed * GUTTER_SPEED_FACTOR});
    }
    if (_audio) {
      if (_audio->isPlaying()) _audio->stop();
      if (_soundBallGutter) _audio->playOneShot(_soundBallGutter);
      _audio->setClip(_soundBallGutterRoll);
      _audio->play();
    }
  }
  if (isLayer(c.layer, "Obstacle")) return;
  if (isLayer(c.layer, "Pin") && _isPinSoundAble) {
    _isPinSoundAble = false;
    if (_audio && _soundPin) _audio->playOneShot(_soundPin, PIN_SOUND_VOLUME);
  }
}

void MoveBall::onCollisionExit(const eng::Collision& c) {
  // Remembers the forward speed of the last steering step as the ball leaves the ground, for
  // onCollisionEnter to restore on landing.
  if (_ballStatus == BallStatus::MOVE && isLayer(c.layer, "Ground")) _lastVelocityZ = _velocity.z;
}

// Counts contacts per pad, so that several overlaps with one pad act as one. Two entries and two
// exits return 1, 2, 1, 0: the callers speed up on the first and slow down on the last. Destroyed
// pads are dropped first, and the count never goes below 0.
int MoveBall::padContacts(eng::Collider& pad, int change) {
  std::erase_if(_pads, [](const PadContact& p) { return !p.pad; });
  auto it = std::find_if(_pads.begin(), _pads.end(), [&](const PadContact& p) { return p.pad.get() == &pad; });
  if (it == _pads.end()) it = _pads.insert(_pads.end(), PadContact{eng::Ref<eng::Collider>(&pad), 0});
  it->count = std::max(0, it->count + change);
  const int count = it->count;
  if (count == 0) _pads.erase(it);
  return count;
}

void MoveBall::onTriggerEnter(eng::Collider& other) {
  if (other.gameObject().tag() == "SpeedUp" && padContacts(other, 1) == 1) setSpeedUp();
}

void MoveBall::onTriggerExit(eng::Collider& other) {
  if (other.gameObject().tag() == "SpeedUp" && padContacts(other, -1) == 0) startRoutine(setSpeedDown());
}

// Doubles the forward speed, but the limit only ever shrinks until reset. At speed 20 the limit
// becomes 40; a second pad entered at 40 keeps it at 40 instead of 80. If the ball has slowed to
// 15 by then, the limit drops to 30.
void MoveBall::setSpeedUp() {
  if (!_rBody) return;
  const eng::vec3 v = _rBody->velocity();
  _speedUpLimit = std::min(_speedUpLimit, 2 * v.z);
  _rBody->setVelocity({v.x, v.y, _speedUpLimit});
  ++_speedUpLevel;
}

eng::Routine MoveBall::setSpeedDown() {
  co_await eng::WaitSeconds{SPEED_DOWN_WAIT};
  // The level is lowered after the wait, not before. A pad entered during the wait raises it from
  // 1 to 2, this brings it back to 1, and the ball keeps its speed. Only the last pad slows it,
  // for example from a limit of 40 to 20.
  if (--_speedUpLevel > 0) co_return;
  // The last pad left: back to half the limit, which is also the speed a jump lands with.
  _speedUpLevel = 0;
  _lastVelocityZ = _speedUpLimit / 2;
  if (_rBody) {
    const eng::vec3 v = _rBody->velocity();
    _rBody->setVelocity({v.x, v.y, _lastVelocityZ});
  }
}

// ---- the opponents' throws

void MoveBall::startAi(const BallRoute& route) {
  _isAI = true;
  _time = 0;
  setBezierPoints(route);
  stopSequences();
  // Started after stopSequences, which would otherwise end this routine too, and after the route
  // is in place, since the swing begins by reading it.
  _preThrow = startRoutine(moveBeforeAiStart());
}

void MoveBall::replay(const BallRoute& route) {
  _isReplay = true;
  _time = 0;
  _list = route;
  stopSequences();
  _preThrow = startRoutine(moveBeforeAiStart());
}

// Plays a throw: the ball slides to the x of the route's first point in half a second while it
// swings back, then swings forward for another half. An empty route ends the routine without a
// throw.
eng::Routine MoveBall::moveBeforeAiStart() {
  if (_list.empty()) co_return;
  const Game* game = Game::Instance();
  if (GameManager::Instance().isComputer() && game && game->currentRound() == 0) co_await eng::WaitSeconds{PRE_THROW_WAIT};
  bool finished = false, sliding = true, returning = false;
  float slideTime = 0, swingTime = 0, x = 0;
  eng::vec3 position{0, _size / 2, 0};
  const float fromX = _createPosition ? _createPosition->transform().position().x : transform().position().x;
  for (;;) {
    // Tested at the top of the pass, so the last pose of the swing stays for a frame before the
    // throw. The route then drives the ball, hence no sideways speed.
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
  // Both control points lie on a line through current parallel to the one between its neighbours,
  // so the curve passes without a kink. The nearer neighbour gets the shorter arm: with neighbours
  // at z 0 and 40 and current at 10, before is at 5 and after at 25.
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
  // At least 3 here, so before[1] and after[m - 2] are always computed. The end points have only
  // one neighbour; their control points are never filled in or used.
  const size_t m = p.size();
  std::vector<eng::vec3> before(m), after(m);
  for (size_t i = 1; i + 1 < m; ++i) getControlPosition(p[i], p[i - 1], p[i + 1], before[i], after[i]);
  _list.clear();
  _list.insert(_list.end(), {p[0], before[1], p[1]});
  // Each inner pair of points becomes a cubic, and shared points are stored twice so that each
  // piece is complete by itself. The list has 4m - 6 entries; with 3 points this loop adds nothing
  // and only the two quadratics remain. followRoute computes its offsets from this layout, so the
  // two must change together.
  for (size_t i = 1; i + 2 < m; ++i) _list.insert(_list.end(), {p[i], after[i], before[i + 1], p[i + 1]});
  _list.insert(_list.end(), {p[m - 2], after[m - 2], p[m - 1]});
}

}  // namespace bowl
