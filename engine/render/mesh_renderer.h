#pragma once
// Draws a mesh with one material per sub-mesh at its object's transform.
//
// Shared and own materials: sharedMaterial()/sharedMaterials() are the materials as loaded, shared
// with every renderer that names them; material()/materials() first give this renderer its own
// copies (once), so changing them touches no other object.
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/scene/component.h"
#include "engine/scene/types.h"

#include <memory>
#include <vector>

namespace eng {

class MeshRenderer : public Component {
 public:
  static void reflect(TypeBuilder<MeshRenderer>& t);

  std::shared_ptr<Mesh> mesh;

  const std::shared_ptr<Material>& sharedMaterial() const;
  void setSharedMaterial(std::shared_ptr<Material> m);
  const std::vector<std::shared_ptr<Material>>& sharedMaterials() const { return _materials; }
  void setSharedMaterials(std::vector<std::shared_ptr<Material>> m);

  // This renderer's own copy of the first material (made on first call; null without one).
  Material* material();
  // Own copies of every material.
  const std::vector<std::shared_ptr<Material>>& materials();
  // Whether material()/materials() made copies.
  bool hasOwnMaterials() const { return _own; }

  // World-space box around the mesh (the mesh's bounds through the transform).
  Bounds bounds() const;
  // World-to-object matrix determinant is negative: a mirrored object, drawn with flipped faces.
  bool mirrored() const;

 private:
  std::vector<std::shared_ptr<Material>> _materials;
  bool _own = false;
};

// A soft dark disc on the floor under its object: cheap contact shadow for balls and pins. Drawn
// after opaque geometry at world height `floorHeight`, fading as the object rises above it.
class BlobShadow : public Component {
 public:
  static void reflect(TypeBuilder<BlobShadow>& t);
  float radius = 0.5f;        // world units (times the object's x scale)
  float strength = 0.6f;      // darkness at the centre, 0..1
  float floorHeight = 0;      // world y of the floor it falls on
  float fadeHeight = 2;       // height above the floor at which it has faded out
  vec2 offset{0};             // shift in x and z (light direction)
};

}  // namespace eng
