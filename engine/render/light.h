#pragma once
// Lights: one directional light (the first enabled one found) lights every Standard material
// per pixel (Blinn-Phong); a RenderEnvironment gives the ambient light, a sky-to-ground gradient.
#include "engine/render/material.h"
#include "engine/scene/component.h"
#include "engine/scene/types.h"

namespace eng {

class Light : public Component {
 public:
  static void reflect(TypeBuilder<Light>& t);
  // The light shines along its object's forward (+z) direction.
  Color color = Color::white();
  float intensity = 1;
  vec3 direction() const;
};

class RenderEnvironment : public Component {
 public:
  static void reflect(TypeBuilder<RenderEnvironment>& t);
  Color ambientSky = Color(0.35f, 0.37f, 0.42f, 1);
  Color ambientGround = Color(0.15f, 0.14f, 0.13f, 1);
  float ambientIntensity = 1;
  // Used by cameras clearing to a skybox that have no Skybox component of their own.
  std::shared_ptr<Material> skybox;
};

}  // namespace eng
