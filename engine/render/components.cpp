// Registration and small members of the render components.
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/engine.h"

namespace eng {

// ---- MeshRenderer ------------------------------------------------------------------------------

namespace {
// Files may name one material ("material") or several ("materials"); both land in the list.
struct MaterialList {
  // Replaces the first entry and keeps the rest: with [A, B] already in the list, reading C leaves
  // [C, B]. A failed read returns before the renderer is touched.
  static bool readOne(MeshRenderer& r, const Json& j, LoadContext& ctx, std::string& e) {
    std::shared_ptr<Material> m;
    if (!readField(m, j, ctx, e)) return false;
    auto list = r.sharedMaterials();
    if (list.empty()) list.push_back(m);
    else list[0] = m;
    r.setSharedMaterials(std::move(list));
    return true;
  }
};
}  // namespace

void MeshRenderer::reflect(TypeBuilder<MeshRenderer>& t) {
  t.field("mesh", &MeshRenderer::mesh).field("materials", &MeshRenderer::_materials);
}
ENG_REGISTER(MeshRenderer);
// "material": a single material, the first of the list.
static const bool kMaterialField = [] {
  // Must stay below ENG_REGISTER(MeshRenderer): statics of one file are initialised from top to
  // bottom, and the type's entry is used here at once. The field is added by hand because it needs
  // a reader of its own rather than a member pointer.
  auto* info = const_cast<TypeInfo*>(TypeRegistry::instance().find(typeid(MeshRenderer)));
  info->fields["material"] = FieldInfo{"material", [](Component& c, const Json& j, LoadContext& ctx, std::string& e) {
                                         return MaterialList::readOne(static_cast<MeshRenderer&>(c), j, ctx, e);
                                       }};
  return true;
}();

const std::shared_ptr<Material>& MeshRenderer::sharedMaterial() const {
  // Returned by reference, so the empty case needs a null pointer that outlives the call.
  static const std::shared_ptr<Material> none;
  return _materials.empty() ? none : _materials[0];
}

void MeshRenderer::setSharedMaterial(std::shared_ptr<Material> m) {
  if (_materials.empty()) _materials.push_back(std::move(m));
  else _materials[0] = std::move(m);
  // Clearing the flag makes the next materials() call clone the list again, so edits made through
  // it do not reach the material passed in here.
  _own = false;
}

void MeshRenderer::setSharedMaterials(std::vector<std::shared_ptr<Material>> m) {
  _materials = std::move(m);
  _own = false;
}

const std::vector<std::shared_ptr<Material>>& MeshRenderer::materials() {
  if (!_own) {
    // The first call swaps each shared material for a private clone, and later calls return the
    // same clones until a setter runs. Null entries stay null, so callers must expect them. Code
    // that only reads should use the shared accessors, which copy nothing.
    for (auto& m : _materials)
      if (m) m = m->clone();
    _own = true;
  }
  return _materials;
}

Material* MeshRenderer::material() {
  // Goes through materials(), so asking for the first material clones the whole list.
  auto& list = materials();
  return list.empty() ? nullptr : list[0].get();
}

Bounds MeshRenderer::bounds() const {
  // Without a mesh the box has no size and sits at the object's position.
  if (!mesh) {
    vec3 p = transform().position();
    return {p, p};
  }
  return mesh->bounds().transformed(transform().localToWorld());
}

// A negative determinant means an odd number of flipped axes: scale (-1, 1, 1) gives -1 and counts
// as mirrored, while (-1, -1, 1) gives 1 and does not.
bool MeshRenderer::mirrored() const { return glm::determinant(glm::mat3(transform().localToWorld())) < 0; }

void BlobShadow::reflect(TypeBuilder<BlobShadow>& t) {
  t.field("radius", &BlobShadow::radius)
      .field("strength", &BlobShadow::strength)
      .field("floorHeight", &BlobShadow::floorHeight)
      .field("fadeHeight", &BlobShadow::fadeHeight)
      .field("offset", &BlobShadow::offset);
}
ENG_REGISTER(BlobShadow);

// ---- lights ------------------------------------------------------------------------------------

void Light::reflect(TypeBuilder<Light>& t) { t.field("color", &Light::color).field("intensity", &Light::intensity); }
ENG_REGISTER(Light);

vec3 Light::direction() const { return glm::normalize(transform().forward()); }

void RenderEnvironment::reflect(TypeBuilder<RenderEnvironment>& t) {
  t.field("ambientSky", &RenderEnvironment::ambientSky)
      .field("ambientGround", &RenderEnvironment::ambientGround)
      .field("ambientIntensity", &RenderEnvironment::ambientIntensity)
      .field("skybox", &RenderEnvironment::skybox);
}
ENG_REGISTER(RenderEnvironment);

}  // namespace eng
