#include "engine/render/shaders.h"

namespace eng::shaders {

// Each object's model and normal matrices come per instance (attributes 3-6 and 7-9), so objects
// sharing mesh and material draw in one call; per camera: u_viewProj, u_cameraPos, the light and
// the ambient gradient. Material properties are the uniforms named like them (_Color ...).
const char* const kStandardVertex = R"(
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec2 a_uv;
layout(location = 3) in mat4 a_model;
layout(location = 7) in mat3 a_normalMatrix;
uniform mat4 u_viewProj;
uniform vec4 _MainTex_ST;
out vec3 v_worldPos;
out vec3 v_normal;
out vec2 v_uv;
out vec4 v_clip;
void main() {
  vec4 w = a_model * vec4(a_position, 1.0);
  v_worldPos = w.xyz;
  v_normal = a_normalMatrix * a_normal;
  v_uv = a_uv * _MainTex_ST.xy + _MainTex_ST.zw;
  gl_Position = u_viewProj * w;
  v_clip = gl_Position;
}
)";

const char* const kStandardFragment = R"(
in vec3 v_worldPos;
in vec3 v_normal;
in vec2 v_uv;
in vec4 v_clip;
uniform sampler2D _MainTex;
uniform vec4 _Color;
#ifdef LIT
uniform vec4 _SpecColor;
uniform float _Glossiness;
uniform vec4 _EmissionColor;
uniform vec3 u_lightDir;      // towards the light
uniform vec3 u_lightColor;    // colour times intensity; zero without a light
uniform vec3 u_ambientSky;
uniform vec3 u_ambientGround;
uniform vec3 u_cameraPos;
uniform float u_pixelLights;
#endif
#ifdef REFLECTIVE
uniform sampler2D _ReflectionTex;
uniform float _Reflectivity;
uniform float _FresnelPower;
#endif
layout(location = 0) out vec4 fragColor;
void main() {
  vec4 albedo = texture(_MainTex, v_uv) * _Color;
#ifdef ALPHA_TEST
  if (albedo.a < 0.5) discard;
#endif
#ifdef LIT
  vec3 n = normalize(v_normal);
  if (!gl_FrontFacing) n = -n;
  vec3 ambient = mix(u_ambientGround, u_ambientSky, n.y * 0.5 + 0.5);
  float ndl = max(dot(n, u_lightDir), 0.0);
  vec3 color = albedo.rgb * (ambient + u_lightColor * ndl);
  vec3 v = normalize(u_cameraPos - v_worldPos);
  if (u_pixelLights > 0.5 && ndl > 0.0) {
    vec3 h = normalize(u_lightDir + v);
    // Normalised Blinn-Phong, so a sharper highlight is also a brighter one.
    float spec = pow(max(dot(n, h), 0.0), _Glossiness) * (_Glossiness + 8.0) / 25.13;
    color += _SpecColor.rgb * u_lightColor * spec * ndl;
  }
  color += _EmissionColor.rgb;
#ifdef REFLECTIVE
  vec2 screenUv = v_clip.xy / v_clip.w * 0.5 + 0.5;
  vec4 mirrored4 = texture(_ReflectionTex, screenUv);
  float fresnel = pow(1.0 - max(dot(n, v), 0.0), _FresnelPower);
  // Alpha 0 (no reflection texture set) leaves the surface as it is.
  float k = clamp(_Reflectivity * (0.35 + 0.65 * fresnel), 0.0, 1.0) * mirrored4.a;
  color = mix(color, mirrored4.rgb, k);
#endif
  fragColor = vec4(color, albedo.a);
#else
  fragColor = albedo;
#endif
}
)";

// A triangle covering the screen at the far plane; the view direction comes from the inverse of
// the camera's matrices, so mirrored or oblique cameras see the sky right too.
const char* const kSkyboxVertex = R"(
layout(location = 0) in vec2 a_position;
uniform mat4 u_invViewProj;
uniform vec3 u_cameraPos;
out vec3 v_dir;
void main() {
  vec4 far = u_invViewProj * vec4(a_position, 1.0, 1.0);
  v_dir = far.xyz / far.w - u_cameraPos;
  gl_Position = vec4(a_position, 1.0, 1.0);
}
)";

const char* const kSkyboxFragment = R"(
in vec3 v_dir;
uniform vec4 _TopColor;
uniform vec4 _HorizonColor;
uniform vec4 _BottomColor;
uniform float _Exponent;
layout(location = 0) out vec4 fragColor;
void main() {
  float y = normalize(v_dir).y;
  vec3 c = y >= 0.0 ? mix(_HorizonColor.rgb, _TopColor.rgb, pow(y, _Exponent))
                    : mix(_HorizonColor.rgb, _BottomColor.rgb, pow(-y, _Exponent));
  fragColor = vec4(c, 1.0);
}
)";

const char* const k2DVertex = R"(
layout(location = 0) in vec2 a_position;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_color;
uniform vec2 u_screen;
out vec2 v_uv;
out vec4 v_color;
void main() {
  v_uv = a_uv;
  v_color = a_color;
  gl_Position = vec4(a_position / u_screen * 2.0 - 1.0, 0.0, 1.0);
}
)";

const char* const k2DFragment = R"(
in vec2 v_uv;
in vec4 v_color;
uniform sampler2D u_texture;
layout(location = 0) out vec4 fragColor;
void main() { fragColor = texture(u_texture, v_uv) * v_color; }
)";

// One quad per shadow, corners from a_position (-1..1); per instance the centre on the floor
// and the radius (a_disc) and the darkness (a_strength).
const char* const kBlobVertex = R"(
layout(location = 0) in vec2 a_position;
layout(location = 1) in vec4 a_disc;
layout(location = 2) in float a_strength;
uniform mat4 u_viewProj;
out vec2 v_local;
out float v_strength;
void main() {
  v_local = a_position;
  v_strength = a_strength;
  vec3 w = a_disc.xyz + vec3(a_position.x * a_disc.w, 0.0, a_position.y * a_disc.w);
  gl_Position = u_viewProj * vec4(w, 1.0);
}
)";

const char* const kBlobFragment = R"(
in vec2 v_local;
in float v_strength;
layout(location = 0) out vec4 fragColor;
void main() {
  float r = length(v_local);
  float a = v_strength * pow(1.0 - smoothstep(0.0, 1.0, r), 1.5);
  fragColor = vec4(0.0, 0.0, 0.0, a);
}
)";

}  // namespace eng::shaders
