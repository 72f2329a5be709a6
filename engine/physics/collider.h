#pragma once
// Colliders: the shapes of a body, of a static piece of the world, or of a trigger volume.
// A collider belongs to the nearest enabled Rigidbody on its object or above it; without one it
// is static. Its object's world pose and scale place it; `center` offsets it in the object's
// own space. Changes made by the setters take effect at the next physics step.
#include "engine/physics/collision.h"
#include "engine/scene/component.h"
#include "engine/base/math.h"
#include "engine/scene/types.h"

#include <memory>
#include <string>
#include <vector>

namespace eng {

class Rigidbody;
class PhysicsWorld;
namespace physics_detail {
struct ColliderState;
struct BuiltShape;
}  // namespace physics_detail

class Collider : public Component {
 public:
  Collider();
  ~Collider() override;
  static void reflect(TypeBuilder<Collider>& t);

  bool isTrigger() const { return _isTrigger; }
  void setTrigger(bool on);
  const vec3& center() const { return _center; }
  void setCenter(const vec3& c);
  // Surface: friction and bounciness multiply with the other collider's.
  float friction() const { return _friction; }
  void setFriction(float f);
  float bounciness() const { return _bounciness; }
  void setBounciness(float b);

  // The body this collider moves with, as of the last step (null: static).
  Rigidbody* attachedRigidbody() const;

  void onEnable() override;
  void onDisable() override;

 protected:
  // A shape value changed: rebuilt at the next step.
  void shapeChanged();

 private:
  friend class PhysicsWorld;
  // The Bullet shape of this collider at the given world scale, with its mass properties; null
  // when it has nothing to build. `needConvex`: for a dynamic body.
  virtual std::unique_ptr<physics_detail::BuiltShape> build(const vec3& scale, bool needConvex) const = 0;

  bool _isTrigger = false;
  vec3 _center{0};
  float _friction = 0.6f;
  float _bounciness = 0;
  std::unique_ptr<physics_detail::ColliderState> _state;
};

class SphereCollider : public Collider {
 public:
  static void reflect(TypeBuilder<SphereCollider>& t);
  float radius() const { return _radius; }
  // Scaled by the largest axis of the object's scale.
  void setRadius(float r);

 private:
  std::unique_ptr<physics_detail::BuiltShape> build(const vec3& scale, bool needConvex) const override;
  float _radius = 0.5f;
};

class BoxCollider : public Collider {
 public:
  static void reflect(TypeBuilder<BoxCollider>& t);
  const vec3& size() const { return _size; }
  void setSize(const vec3& s);

 private:
  std::unique_ptr<physics_detail::BuiltShape> build(const vec3& scale, bool needConvex) const override;
  vec3 _size{1};
};

class CapsuleCollider : public Collider {
 public:
  static void reflect(TypeBuilder<CapsuleCollider>& t);
  float radius() const { return _radius; }
  void setRadius(float r);
  // Total height, end caps included, along `direction` (0 x, 1 y, 2 z).
  float height() const { return _height; }
  void setHeight(float h);
  int direction() const { return _direction; }
  void setDirection(int axis);

 private:
  std::unique_ptr<physics_detail::BuiltShape> build(const vec3& scale, bool needConvex) const override;
  float _radius = 0.5f;
  float _height = 2;
  int _direction = 1;
};

// Triangles for a mesh collider; the game's mesh builders make these.
struct CollisionMesh {
  std::vector<vec3> vertices;
  std::vector<uint32_t> indices;  // three per triangle
};

// A collision mesh from a mesh file of the render's form. A lathe ({"shape": "lathe",
// "profile": [[radius, y], ...], "scale", "offset"}) gives its profile turned "hullSegments" times
// (16 unless set; the drawn mesh may use more) as hull points, no triangles. Any other file is
// refused: null and a log line.
std::shared_ptr<CollisionMesh> collisionMeshFromJson(const Json& j, const std::string& where);

// A convex hull of points or of a mesh's vertices (`convex`, the only form a dynamic body can
// use), or an exact triangle mesh for static and kinematic pieces such as lanes.
class MeshCollider : public Collider {
 public:
  static void reflect(TypeBuilder<MeshCollider>& t);
  // The hull of these points (object space); replaces any mesh.
  void setPoints(std::vector<vec3> points);
  const std::vector<vec3>& points() const { return _points; }
  void setMesh(std::shared_ptr<CollisionMesh> mesh);
  const std::shared_ptr<CollisionMesh>& mesh() const { return _mesh; }
  bool convex() const { return _convex; }
  void setConvex(bool on);

 private:
  friend class PhysicsWorld;
  std::unique_ptr<physics_detail::BuiltShape> build(const vec3& scale, bool needConvex) const override;
  std::vector<vec3> _points;
  std::shared_ptr<CollisionMesh> _mesh;
  bool _convex = false;
};

// Mesh fields of colliders in scene and template files: a mesh file path, or null.
class LoadContext;
template <> struct FieldCodec<std::shared_ptr<CollisionMesh>> {
  static bool read(std::shared_ptr<CollisionMesh>& o, const Json& j, LoadContext& ctx, std::string& e);
};

}  // namespace eng
