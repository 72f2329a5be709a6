#pragma once
// The physics service: one Bullet world per engine, stepped once per fixed step after every
// fixedUpdate, followed by the trigger and collision hooks of the touching pairs.
//
//   auto& physics = engine.service<eng::PhysicsWorld>();   // made on first use
//   if (auto hit = physics.raycast(from, {0, -1, 0}, 10, physics.layerMask({"Ground"}))) ...
//
// Gravity, internal ticks and the bodies' default spin limit come from the data table
// "project/physics" (the game tunes them there; these are the defaults without it):
//   {"gravity": [0, -9.81, 0], "subSteps": 1, "maxAngularVelocity": 7}
// Layer names and the collision matrix are the engine's layer table (engine/scene/layers.h);
// a change to it reaches the world at the next step.
// Contacts are scanned after every internal tick, so a touch that begins and ends inside one
// step still gives its enter and exit. A pair whose collider is hidden or destroyed gets its exit
// at once, with the leaving collider still valid. Hooks go to the enabled components of the
// collider's object and of its body's object.
#include "engine/physics/collision.h"
#include "engine/scene/engine.h"
#include "engine/scene/layers.h"
#include "engine/base/object.h"

#include <cstdint>
#include <initializer_list>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <vector>

class btDiscreteDynamicsWorld;
class btDynamicsWorld;
class btCollisionObject;
class btCollisionShape;
class btCollisionDispatcher;
struct btBroadphasePair;
struct btDispatcherInfo;
class btCollisionAlgorithm;

namespace eng {

class Collider;
class Rigidbody;
namespace physics_detail {
struct Bullet;
struct Proxy;
struct RestingPair;
struct BodyPart;
}  // namespace physics_detail

class PhysicsWorld : public Service {
 public:
  static constexpr uint32_t kAllLayers = 0xffffffffu;
  // Bullet's default margin of 0.04 inflates small convex shapes (a pin falls at a touch).
  static constexpr float kConvexMargin = 0.002f;

  explicit PhysicsWorld(Engine& engine);
  ~PhysicsWorld() override;

  void fixedStep(float dt) override;
  void sceneUnloading(Scene& scene) override;

  // Defaults of a world without a "project/physics" table.
  static constexpr vec3 kDefaultGravity{0, -9.81f, 0};
  static constexpr int kDefaultSubSteps = 1;
  static constexpr int kMaxSubSteps = 16;
  static constexpr float kDefaultMaxAngularVelocity = 7;

  // Applies a table of the "project/physics" form; a missing field keeps its default, a bad one
  // is logged (naming `source`) and keeps its default.
  void loadSettings(const Json& table, std::string_view source = "project/physics");

  vec3 gravity() const { return _gravity; }
  void setGravity(const vec3& g);
  // Internal ticks per fixed step; forces and kinematic moves spread over them.
  // A sleeping body and a static object that have not moved redo their contacts in a cycle;
  // once it shows, the cycle is played back instead of redone (the same contacts, far cheaper).
  // On by default; switched off, every pair is redone (a test compares the two).
  void setReplayRestingContacts(bool on) { _replayResting = on; }
  int subSteps() const { return _subSteps; }
  void setSubSteps(int n);
  // Spin limit, radians per second, of the bodies that set none of their own.
  float defaultMaxAngularVelocity() const { return _defaultMaxAngularVelocity; }

  // ---- layers (the engine's table)
  const Layers& layers() const;
  int layer(std::string_view name) const { return layers().nameToLayer(name); }
  uint32_t layerMask(std::initializer_list<std::string_view> names) const;
  bool layersCollide(int a, int b) const { return layers().collide(a, b); }
  // Changes the engine's table; takes effect at the next step.
  void setLayersCollide(int a, int b, bool collide);

  // ---- queries (they see the transforms as they are now)
  std::optional<RaycastHit> raycast(const vec3& origin, const vec3& direction,
                                    float maxDistance = std::numeric_limits<float>::infinity(),
                                    uint32_t layerMask = kAllLayers, bool hitTriggers = false);
  // Colliders touching the sphere, in the order they joined the world.
  std::vector<Collider*> overlapSphere(const vec3& centre, float radius, uint32_t layerMask = kAllLayers,
                                       bool hitTriggers = false);
  // Brings the world up to date with transform, layer and shape changes made since the last step.
  void syncTransforms();

  // The Bullet world, for measurements and tools; game code goes through the components.
  btDiscreteDynamicsWorld& bulletWorld();
  size_t bodyCount() const { return _bodies.size(); }
  size_t colliderCount() const { return _colliders.size(); }

 private:
  friend class Collider;
  friend class Rigidbody;
  struct PairKey {
    uint64_t a, b;  // serials, a < b
    auto operator<=>(const PairKey&) const = default;
  };
  struct Touch {
    Ref<Collider> a, b;
    bool trigger = false;
    vec3 point{0}, normal{0};  // normal from b towards a
    vec3 relVel{0};            // b's velocity minus a's
    float impulse = 0;
    int count = 0;
    uint64_t tick = 0;
  };
  enum class EventKind { Enter, Stay, Exit };

  void add(Collider& c);
  void remove(Collider& c);
  void add(Rigidbody& b);
  void remove(Rigidbody& b);
  void sync(float tickDt, bool stepping);
  void resolveAttachments();
  void syncBody(Rigidbody& b, float tickDt, bool stepping);
  void syncStandalone(Collider& c);
  void rebuildBody(Rigidbody& b);
  // The three halves of a rebuild: the solids' shapes in the body's frame, the mass properties
  // they give, and the one collision shape Bullet sees.
  void buildSolids(Rigidbody& b, std::vector<physics_detail::BodyPart>& parts);
  void computeMassProperties(Rigidbody& b, const std::vector<physics_detail::BodyPart>& parts);
  btCollisionShape* buildBodyShape(Rigidbody& b, const std::vector<physics_detail::BodyPart>& parts);
  void insert(btCollisionObject* o, physics_detail::Proxy& p, bool isBody);
  void extract(btCollisionObject* o, bool isBody);
  void updateFollowers();
  void afterTick(float dt);
  static void nearCallback(btBroadphasePair& pair, btCollisionDispatcher& d, const btDispatcherInfo& info);
  void pruneResting();
  void scanContacts();
  void writeBack();
  void dispatch();
  void deliver(const Touch& t, EventKind kind);
  void exitPairsOf(Collider& c);
  Collider* colliderOf(const physics_detail::Proxy& p, int childIndex) const;

  std::unique_ptr<physics_detail::Bullet> _bt;
  uint64_t _layersSeen = 0;  // version of the layer table the world was built with
  vec3 _gravity = kDefaultGravity;
  int _subSteps = kDefaultSubSteps;
  float _defaultMaxAngularVelocity = kDefaultMaxAngularVelocity;
  uint64_t _nextSerial = 1;
  uint64_t _tick = 0;
  bool _replayResting = true;
  bool _topologyDirty = true;
  std::vector<Rigidbody*> _bodies;    // in the order they joined
  std::vector<Collider*> _colliders;  // in the order they joined
  std::unordered_map<const btCollisionAlgorithm*, physics_detail::RestingPair> _resting;  // by the pair's algorithm
  std::map<PairKey, Touch> _touching;  // as of the end of the last step
  std::map<PairKey, Touch> _step;      // seen in this step's ticks
  Scene* _unloading = nullptr;
};

}  // namespace eng
