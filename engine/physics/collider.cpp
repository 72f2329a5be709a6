/*
 * Turns collider components into Bullet shapes, each with its volume, centroid and inertia at unit
 * density, and reads collision meshes from JSON. Setters store a value and raise dirty flags
 * through shapeChanged(); the shape itself comes later from build(), which gets the world scale
 * and whether a convex form is needed. Point sets go through buildHull() and makeHullShape(), each
 * with its own small cache keyed by the exact points. Triangle meshes keep their vertex and index
 * arrays in the BuiltShape, since Bullet points into them. World membership is held in
 * ColliderState, and its world pointer is null while the collider is in no world.
 */
#include "engine/physics/collider.h"

#include "engine/physics/detail.h"
#include "engine/physics/hull_shape.h"
#include "engine/physics/physics_world.h"
#include "engine/scene/engine.h"
#include "engine/base/log.h"
#include "engine/scene/loader.h"
#include "engine/scene/resources.h"

#include <BulletCollision/CollisionShapes/btConvexPolyhedron.h>
#include <LinearMath/btConvexHullComputer.h>

#include <algorithm>
#include <cmath>
#include <mutex>

namespace eng {

using namespace physics_detail;

namespace {

constexpr float kPi = 3.14159265358979f;

btMatrix3x3 diag(float x, float y, float z) { return btMatrix3x3(x, 0, 0, 0, y, 0, 0, 0, z); }

float maxAbs(const vec3& s) { return std::max({std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)}); }

// Volume, centroid and inertia (unit density, about the centroid) of a closed convex hull.
void hullMassProperties(const btConvexHullComputer& hc, BuiltShape& out) {
  // Fewer than four vertices enclose no volume, so `out` keeps its zero mass properties.
  const int nv = hc.vertices.size();
  if (nv < 4) return;
  // Measuring from the mean vertex keeps the numbers small for a hull far from the origin; the
  // offset is added back to the centroid at the end.
  btVector3 ref(0, 0, 0);
  for (int i = 0; i < nv; ++i) ref += hc.vertices[i];
  ref /= btScalar(nv);
  double vol = 0;
  btVector3 cen(0, 0, 0);
  double c[3][3] = {};
  for (int f = 0; f < hc.faces.size(); ++f) {
    const btConvexHullComputer::Edge* e0 = &hc.edges[hc.faces[f]];
    int v0 = e0->getSourceVertex();
    const btConvexHullComputer::Edge* e = e0->getNextEdgeOfFace();
    // Fans each face into triangles from v0: a face v0 v1 v2 v3 gives (v0, v1, v2) and (v0, v2,
    // v3), then stops as the next edge ends at v0. The guard bounds the walk if an edge loop never
    // returns to v0.
    for (int guard = 0; e->getTargetVertex() != v0 && guard < nv; ++guard, e = e->getNextEdgeOfFace()) {
      btVector3 a = hc.vertices[v0] - ref, b = hc.vertices[e->getSourceVertex()] - ref,
                d = hc.vertices[e->getTargetVertex()] - ref;
      // Each triangle forms a tetrahedron with ref. Its signed volume is det / 6 and its centroid
      // is (a + b + d) / 4, which gives the weight det / 24 below.
      double det = a.dot(b.cross(d));
      vol += det / 6;
      cen += (a + b + d) * btScalar(det / 24);
      // Second moments of a tetrahedron with one corner at the origin: det / 120 times the sum of
      // the outer products of a, b, d and of their sum.
      btVector3 s = a + b + d;
      const btVector3* vs[4] = {&s, &a, &b, &d};
      for (auto* v : vs)
        for (int i = 0; i < 3; ++i)
          for (int j = 0; j < 3; ++j) c[i][j] += det / 120 * (*v)[i] * (*v)[j];
    }
  }
  // All three sums are linear in det, so they must change sign together.
  if (vol < 0) {  // faces wound the other way
    vol = -vol;
    cen = -cen;
    for (auto& row : c)
      for (double& x : row) x = -x;
  }
  if (vol < 1e-12) return;
  btVector3 com = cen / btScalar(vol);
  // Parallel axis shift of the second moments from ref to the centroid; the trace has to be taken
  // after it.
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) c[i][j] -= vol * com[i] * com[j];
  double tr = c[0][0] + c[1][1] + c[2][2];
  btMatrix3x3 inertia;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) inertia[i][j] = btScalar((i == j ? tr : 0) - c[i][j]);
  out.volume = float(vol);
  out.centroid = ref + com;
  out.inertia = inertia;
}

// The last few results of a costly build from a point set, found again by the same points.
template <class V> class RecentBuilds {
 public:
  // Returns the stored value for an equal key, or builds and stores one. The lock is not held
  // while build() runs, so a slow build does not block other callers; two threads that miss on the
  // same key both build and both add an entry, and later lookups find the first.
  template <class Build> V get(const std::vector<btVector3>& key, Build&& build) {
    {
      std::lock_guard lock(_mutex);
      for (auto& e : _entries)
        if (samePoints(e.first, key)) return e.second;
    }
    V v = build();
    std::lock_guard lock(_mutex);
    // Drops the entry added longest ago. A hit does not move an entry back, so with 32 kept the
    // 33rd build evicts the first even if it was just used.
    if (_entries.size() >= kKept) _entries.erase(_entries.begin());
    _entries.emplace_back(key, v);
    return v;
  }

 private:
  static constexpr size_t kKept = 32;
  // Exact comparison in order: the same points listed differently, or scaled differently, count as
  // another key.
  static bool samePoints(const std::vector<btVector3>& a, const std::vector<btVector3>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
      if (a[i].x() != b[i].x() || a[i].y() != b[i].y() || a[i].z() != b[i].z()) return false;
    return true;
  }
  std::mutex _mutex;
  std::vector<std::pair<std::vector<btVector3>, V>> _entries;
};

// The hull computer's vertices of a point set, with their mass properties.
struct HullOfPoints {
  std::vector<btVector3> points;
  float volume = 0;
  btVector3 centroid{0, 0, 0};
  btMatrix3x3 inertia{0, 0, 0, 0, 0, 0, 0, 0, 0};
};

// Hull and mass properties are shared through the cache, but each call returns its own BuiltShape
// with its own Bullet shape. The points arrive already scaled and centred, so `offset` stays the
// identity.
std::unique_ptr<BuiltShape> buildHull(const std::vector<btVector3>& pts) {
  static RecentBuilds<std::shared_ptr<const HullOfPoints>> recent;
  auto hull = recent.get(pts, [&] {
    auto h = std::make_shared<HullOfPoints>();
    btConvexHullComputer hc;
    std::vector<float> coords;
    coords.reserve(pts.size() * 3);
    for (auto& p : pts) coords.insert(coords.end(), {p.x(), p.y(), p.z()});
    // The two zeros mean no shrinking, so the hull keeps the full size of the points.
    if (pts.size() >= 4) hc.compute(coords.data(), int(sizeof(float) * 3), int(pts.size()), 0, 0);
    if (hc.vertices.size() >= 4) {
      for (int i = 0; i < hc.vertices.size(); ++i) h->points.push_back(hc.vertices[i]);
      BuiltShape mass;
      hullMassProperties(hc, mass);
      h->volume = mass.volume;
      h->centroid = mass.centroid;
      h->inertia = mass.inertia;
    } else {
      // Too few points for a solid hull: they are used as they are, with zero volume and inertia.
      h->points = pts;
    }
    return std::shared_ptr<const HullOfPoints>(std::move(h));
  });
  auto out = std::make_unique<BuiltShape>();
  out->hullPoints = hull->points;
  out->volume = hull->volume;
  out->centroid = hull->centroid;
  out->inertia = hull->inertia;
  out->shape = makeHullShape(out->hullPoints);
  return out;
}

// While a mesh is tested, the wrapper's own shape is a single triangle, so the mesh is recognised
// by the shape of the collision object. Bullet's adjustment expects the mesh side first, hence the
// swapped arguments in the second case. Bullet calls this only for objects flagged for custom
// material callbacks.
bool addContactCallback(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int partId0, int index0,
                        const btCollisionObjectWrapper* w1, int partId1, int index1) {
  // Smooths contacts on the inner edges of a mesh (a ball rolling across two triangles of a flat
  // lane would otherwise hop on their shared edge).
  if (w0->getCollisionObject()->getCollisionShape()->getShapeType() == TRIANGLE_MESH_SHAPE_PROXYTYPE)
    btAdjustInternalEdgeContacts(cp, w0, w1, partId0, index0);
  else if (w1->getCollisionObject()->getCollisionShape()->getShapeType() == TRIANGLE_MESH_SHAPE_PROXYTYPE)
    btAdjustInternalEdgeContacts(cp, w1, w0, partId1, index1);
  return false;
}

}  // namespace

std::unique_ptr<btConvexHullShape> physics_detail::makeHullShape(const std::vector<btVector3>& points) {
  static RecentBuilds<std::shared_ptr<const btConvexPolyhedron>> recent;
  auto hull = std::make_unique<HullShape>();
  // False puts off the bounding box update, which recalcLocalAabb() then does once for all points.
  for (auto& p : points) hull->addPoint(p, false);
  hull->finishPoints();
  hull->recalcLocalAabb();
  hull->setMargin(PhysicsWorld::kConvexMargin);
  // Face contacts by clipping: a hull standing on its base gets a steady manifold instead of a
  // point that wanders round the rim (pins would creep and never sleep).
  auto features = recent.get(points, [&]() -> std::shared_ptr<const btConvexPolyhedron> {
    // On a miss the features are built on this very hull, and the cache keeps a copy that does not
    // depend on the hull's lifetime.
    hull->initializePolyhedralFeatures();
    const btConvexPolyhedron* made = hull->getConvexPolyhedron();
    return made ? std::make_shared<const btConvexPolyhedron>(*made) : nullptr;
  });
  // True only after a cache hit, when this hull has no features yet. The setter takes a non-const
  // reference, so it is given a local copy instead of the shared const one.
  if (features && !hull->getConvexPolyhedron()) {
    btConvexPolyhedron copy = *features;
    hull->setPolyhedralFeatures(copy);
  }
  return hull;
}

// ---- Collider -------------------------------------------------------------------------------

Collider::Collider() : _state(std::make_unique<ColliderState>()) {}

// Leaves the world here too, in case the collider is destroyed while still in it. The destructor
// must be defined in this file because the header only declares ColliderState, which the
// unique_ptr has to delete.
Collider::~Collider() {
  if (_state->world) _state->world->remove(*this);
}

// Binds the members themselves, not the setters, so values written this way skip whatever checks
// the setters make.
void Collider::reflect(TypeBuilder<Collider>& t) {
  t.field("isTrigger", &Collider::_isTrigger)
      .field("center", &Collider::_center)
      .field("friction", &Collider::_friction)
      .field("bounciness", &Collider::_bounciness);
}

void Collider::onEnable() { engine().service<PhysicsWorld>().add(*this); }

void Collider::onDisable() {
  if (_state->world) _state->world->remove(*this);
}

// Only marks the change, so several setter calls before a step add no building work here. Outside
// a world the collider's own flag still records it.
void Collider::shapeChanged() {
  _state->shapeDirty = true;
  if (_state->world) _state->world->_topologyDirty = true;
}

void Collider::setTrigger(bool on) {
  if (_isTrigger == on) return;
  _isTrigger = on;
  shapeChanged();
}
void Collider::setCenter(const vec3& c) {
  _center = c;
  shapeChanged();
}
// No build() here reads friction or bounciness; a change of surface is announced through the same
// flags as a change of shape.
void Collider::setFriction(float f) {
  _friction = f;
  shapeChanged();
}
void Collider::setBounciness(float b) {
  _bounciness = b;
  shapeChanged();
}

// Checks the world first, so a collider outside any world reports null whatever `attached` still
// holds.
Rigidbody* Collider::attachedRigidbody() const { return _state->world ? _state->attached : nullptr; }

// ---- shapes ---------------------------------------------------------------------------------

void SphereCollider::reflect(TypeBuilder<SphereCollider>& t) {
  t.base("Collider").field("radius", &SphereCollider::_radius);
}
void SphereCollider::setRadius(float r) {
  if (r == _radius) return;
  _radius = r;
  shapeChanged();
}
std::unique_ptr<BuiltShape> SphereCollider::build(const vec3& scale, bool) const {
  // A sphere cannot be stretched, so the largest scale axis wins: radius 0.5 at scale (1, 2, -3)
  // gives 1.5. The centre below is scaled per axis with its sign, so a negative scale mirrors it.
  float r = std::fabs(_radius) * maxAbs(scale);
  auto out = std::make_unique<BuiltShape>();
  out->shape = std::make_unique<btSphereShape>(r);
  out->offset.setOrigin(bt(center() * scale));
  out->volume = 4.0f / 3.0f * kPi * r * r * r;
  out->centroid = out->offset.getOrigin();
  // Solid sphere, 2/5 m r², with the volume standing for the mass.
  float i = 0.4f * out->volume * r * r;
  out->inertia = diag(i, i, i);
  return out;
}

void BoxCollider::reflect(TypeBuilder<BoxCollider>& t) { t.base("Collider").field("size", &BoxCollider::_size); }
void BoxCollider::setSize(const vec3& s) {
  _size = s;
  shapeChanged();
}
std::unique_ptr<BuiltShape> BoxCollider::build(const vec3& scale, bool) const {
  // Half extents, made positive so that a negative size or scale still gives a valid box.
  vec3 h = glm::abs(_size * scale) * 0.5f;
  auto out = std::make_unique<BuiltShape>();
  auto* box = new btBoxShape(bt(h));
  // Bullet keeps a box's margin inside its extents, so on a thin box the margin must not exceed
  // the smallest half extent.
  box->setMargin(std::min(PhysicsWorld::kConvexMargin, std::min({h.x, h.y, h.z})));
  box->initializePolyhedralFeatures();
  out->shape.reset(box);
  out->offset.setOrigin(bt(center() * scale));
  out->volume = 8 * h.x * h.y * h.z;
  out->centroid = out->offset.getOrigin();
  // With half extents (1, 2, 3) the volume is 48 and k is 16, so the inertia about x is 16 * (4 +
  // 9) = 208.
  float k = out->volume / 3;
  out->inertia = diag(k * (h.y * h.y + h.z * h.z), k * (h.x * h.x + h.z * h.z), k * (h.x * h.x + h.y * h.y));
  return out;
}

void CapsuleCollider::reflect(TypeBuilder<CapsuleCollider>& t) {
  t.base("Collider")
      .field("radius", &CapsuleCollider::_radius)
      .field("height", &CapsuleCollider::_height)
      .field("direction", &CapsuleCollider::_direction);
}
void CapsuleCollider::setRadius(float r) {
  _radius = r;
  shapeChanged();
}
void CapsuleCollider::setHeight(float h) {
  _height = h;
  shapeChanged();
}
void CapsuleCollider::setDirection(int axis) {
  _direction = std::clamp(axis, 0, 2);
  shapeChanged();
}
std::unique_ptr<BuiltShape> CapsuleCollider::build(const vec3& scale, bool) const {
  // Clamped again because the reflected field can be set without setDirection().
  int ax = std::clamp(_direction, 0, 2);
  vec3 s = glm::abs(scale);
  float across = ax == 0 ? std::max(s.y, s.z) : ax == 1 ? std::max(s.x, s.z) : std::max(s.x, s.y);
  float r = std::fabs(_radius) * across;
  // The height never falls below the two caps, so `len` cannot be negative. Radius 0.5 and height
  // 2 along y at scale (2, 1, 1) give r = 1, h = 2 and len = 0, a plain sphere.
  float h = std::max(std::fabs(_height) * s[ax], 2 * r);
  float len = h - 2 * r;
  auto out = std::make_unique<BuiltShape>();
  // Bullet takes the length of the cylindrical part, without the caps.
  if (ax == 0) out->shape = std::make_unique<btCapsuleShapeX>(r, len);
  else if (ax == 1) out->shape = std::make_unique<btCapsuleShape>(r, len);
  else out->shape = std::make_unique<btCapsuleShapeZ>(r, len);
  out->offset.setOrigin(bt(center() * scale));
  float vc = kPi * r * r * len, vh = 2.0f / 3.0f * kPi * r * r * r;  // cylinder, one cap
  out->volume = vc + 2 * vh;
  out->centroid = out->offset.getOrigin();
  float along = vc * r * r / 2 + 2 * vh * (0.4f * r * r);
  // The cap terms shift each half sphere from its flat face to the capsule's middle. At len = 0
  // both `perp` and `along` reduce to the inertia of a sphere.
  float perp = vc * (len * len / 12 + r * r / 4) + 2 * vh * (0.4f * r * r + len * len / 4 + 3 * len * r / 8);
  btVector3 d(perp, perp, perp);
  d[ax] = along;
  out->inertia = diag(d.x(), d.y(), d.z());
  return out;
}

void MeshCollider::reflect(TypeBuilder<MeshCollider>& t) {
  t.base("Collider")
      .field("points", &MeshCollider::_points)
      .field("mesh", &MeshCollider::_mesh)
      .field("convex", &MeshCollider::_convex);
}
// Points and mesh replace each other, so the setters leave one source at a time.
void MeshCollider::setPoints(std::vector<vec3> points) {
  _points = std::move(points);
  _mesh.reset();
  shapeChanged();
}
void MeshCollider::setMesh(std::shared_ptr<CollisionMesh> mesh) {
  _mesh = std::move(mesh);
  _points.clear();
  shapeChanged();
}
void MeshCollider::setConvex(bool on) {
  _convex = on;
  shapeChanged();
}
// Points take precedence and always give a hull; a mesh gives one when `convex` is set or the body
// needs it, and otherwise becomes an exact triangle shape. Null means there is nothing to build.
std::unique_ptr<BuiltShape> MeshCollider::build(const vec3& scale, bool needConvex) const {
  // The centre goes into every vertex, so unlike the other shapes this one leaves `offset` at
  // identity.
  auto place = [&](const vec3& p) { return bt((p + center()) * scale); };
  if (!_points.empty() || (_mesh && (_convex || needConvex))) {
    const auto& src = _points.empty() ? _mesh->vertices : _points;
    std::vector<btVector3> pts;
    pts.reserve(src.size());
    for (auto& p : src) pts.push_back(place(p));
    if (pts.empty()) return nullptr;
    return buildHull(pts);
  }
  // A mesh without triangles, such as one from collisionMeshFromJson(), has no exact form and
  // collides only as a hull.
  if (!_mesh || _mesh->vertices.empty() || _mesh->indices.size() < 3) return nullptr;
  auto out = std::make_unique<BuiltShape>();
  // Volume, centroid and inertia stay zero: a triangle mesh gets no mass properties.
  out->concave = true;
  for (auto& v : _mesh->vertices) out->vertices.push_back(place(v));
  const size_t nv = _mesh->vertices.size();
  // One or two leftover indices are ignored: seven indices give two triangles.
  for (size_t i = 0; i + 2 < _mesh->indices.size(); i += 3) {
    uint32_t a = _mesh->indices[i], b = _mesh->indices[i + 1], c = _mesh->indices[i + 2];
    if (a >= nv || b >= nv || c >= nv) {
      logWarning("mesh collider on '{}': triangle {} names a missing vertex; skipped", name(), i / 3);
      continue;
    }
    out->indices.insert(out->indices.end(), {int(a), int(b), int(c)});
  }
  if (out->indices.empty()) return nullptr;
  // Bullet stores pointers into these two vectors, so they must not grow or be replaced while the
  // shape is in use. The vertex stride is sizeof(btVector3) because each holds a fourth, unused
  // float.
  out->meshInterface = std::make_unique<btTriangleIndexVertexArray>(
      int(out->indices.size() / 3), out->indices.data(), int(3 * sizeof(int)), int(out->vertices.size()),
      &out->vertices[0][0], int(sizeof(btVector3)));
  // The shape does not own the mesh interface; the BuiltShape keeps both. True selects the
  // compressed bounding box tree.
  auto* tri = new btBvhTriangleMeshShape(out->meshInterface.get(), true);
  tri->setMargin(PhysicsWorld::kConvexMargin);
  out->edgeInfo = std::make_unique<btTriangleInfoMap>();
  // Records the map on the shape as well, so edgeInfo has to live as long as the shape;
  // addContactCallback() relies on it.
  btGenerateInternalEdgeInfo(tri, out->edgeInfo.get());
  // One global hook for all of Bullet; setting it again for each mesh changes nothing.
  gContactAddedCallback = addContactCallback;
  out->shape.reset(tri);
  return out;
}

std::shared_ptr<CollisionMesh> collisionMeshFromJson(const Json& j, const std::string& where) {
  if (!j.is_object() || j.value("shape", std::string()) != "lathe" || !j.contains("profile") ||
      !j["profile"].is_array()) {
    logError("collision mesh '{}': only a lathe of [radius, y] points gives a hull", where);
    return nullptr;
  }
  std::vector<vec2> profile;
  for (auto& p : j["profile"]) {
    // Finiteness is tested on the float, the type that is stored.
    if (!p.is_array() || p.size() != 2 || !p[0].is_number() || !p[1].is_number() ||
        !std::isfinite(p[0].get<float>()) || !std::isfinite(p[1].get<float>())) {
      logError("collision mesh '{}': profile is a list of [radius, y]", where);
      return nullptr;
    }
    profile.push_back({p[0].get<float>(), p[1].get<float>()});
  }
  if (profile.size() < 2 || profile.size() > 4096) {
    logError("collision mesh '{}': a profile needs 2 to 4096 points", where);
    return nullptr;
  }
  // A scale that is not a finite number falls back to 1 without a message, while a malformed
  // offset refuses the whole mesh.
  const Json& sj = j.contains("scale") ? j["scale"] : Json(1.0f);
  const float scale = sj.is_number() && std::isfinite(sj.get<float>()) ? sj.get<float>() : 1.0f;
  vec3 offset(0);
  if (j.contains("offset")) {
    const Json& o = j["offset"];
    if (!o.is_array() || o.size() != 3 || !o[0].is_number() || !o[1].is_number() || !o[2].is_number()) {
      logError("collision mesh '{}': offset is [x, y, z]", where);
      return nullptr;
    }
    offset = {o[0].get<float>(), o[1].get<float>(), o[2].get<float>()};
  }
  const Json& nj = j.contains("hullSegments") ? j["hullSegments"] : Json(16);
  // Only whole numbers count: 24.0 is not a JSON integer and gives 16, while 2 becomes 3 and 1000
  // becomes 256.
  const int segments = std::clamp(nj.is_number_integer() ? nj.get<int>() : 16, 3, 256);
  auto out = std::make_shared<CollisionMesh>();
  // The offset is added after scaling, so it is not scaled itself. A profile of (0, 0), (0.5, 1),
  // (0, 2) with 4 segments gives 1 + 4 + 1 = 6 points.
  for (vec2 p : profile) {
    p *= scale;
    if (p.x <= 0) {  // a point on the axis turns into itself
      out->vertices.push_back(vec3(0, p.y, 0) + offset);
      continue;
    }
    // Stops short of a full turn, so the first point of a ring is not repeated.
    for (int s = 0; s < segments; ++s) {
      const float a = 2 * kPi * float(s) / float(segments);
      out->vertices.push_back(vec3(p.x * std::cos(a), p.y, p.x * std::sin(a)) + offset);
    }
  }
  return out;
}

bool FieldCodec<std::shared_ptr<CollisionMesh>>::read(std::shared_ptr<CollisionMesh>& o, const Json& j,
                                                      LoadContext& ctx, std::string& e) {
  // Null is a valid value that clears the field. The comma form assigns first and then returns the
  // flag.
  if (j.is_null()) return o = nullptr, true;
  if (!j.is_string()) return e = "expected a mesh path", false;
  Resources& res = ctx.resources();
  // The loader is registered on first use, so nothing has to set it up before a scene names a
  // collision mesh.
  if (!res.hasLoader<CollisionMesh>())
    res.registerLoader<CollisionMesh>([](Resources& r, const std::string& p) -> std::shared_ptr<CollisionMesh> {
      auto doc = r.readJson(p);
      return doc ? collisionMeshFromJson(*doc, p) : nullptr;
    });
  o = res.load<CollisionMesh>(j.get<std::string>());
  // A failed load leaves the field null and reports the path through `e`.
  if (!o) return e = "no hull in '" + j.get<std::string>() + "'", false;
  return true;
}

// Collider is abstract but is registered too, as the other four name it as their base in
// reflect().
ENG_REGISTER(Collider);
ENG_REGISTER(SphereCollider);
ENG_REGISTER(BoxCollider);
ENG_REGISTER(CapsuleCollider);
ENG_REGISTER(MeshCollider);

}  // namespace eng
