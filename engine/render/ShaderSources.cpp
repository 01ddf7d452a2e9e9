#include "engine/render/ShaderSources.h"

namespace tl {
namespace {

const char* kHeader = "#version 330 core\n";

// Fog by view depth: u_FogParams x = mode (0 off, 1 linear, 2 exponential, 3 exponential
// squared), y = density, z = start, w = end. The mode's term that is affine in the depth is worked
// out per corner, where the depth is exact, and interpolated exactly: the linear mode's
// visibility before clamping (1 with the fog off), or the density times the depth in units that
// make exp2 of it the exponential modes' visibility.
const char* kFogVertex = R"(
uniform vec4 u_FogParams;
float FogTerm(float d) {
  float linear = (u_FogParams.w - d) / max(u_FogParams.w - u_FogParams.z, 1e-4);
  // log2(e) and its square root: exp(-f) = exp2(-f log2 e), exp(-f^2) = exp2(-(f sqrt(log2 e))^2).
  float f = u_FogParams.y * d * (u_FogParams.x < 2.5 ? 1.442695 : 1.201122);
  return u_FogParams.x < 0.5 ? 1.0 : (u_FogParams.x < 1.5 ? linear : f);
}
)";

// How much of the surface still shows through the fog, from the interpolated term.
const char* kFog = R"(
uniform vec4 u_FogColor;
uniform vec4 u_FogParams;
float FogVisibility(float term) {
  return u_FogParams.x < 1.5 ? clamp(term, 0.0, 1.0) : exp2(-term * (u_FogParams.x > 2.5 ? term : 1.0));
}
)";

// Meshes are drawn instanced: each copy brings its model matrix and normal matrix as attributes.
const char* kSurfaceVertex = R"(
layout(location = 0) in vec3 a_Position;
layout(location = 1) in vec3 a_Normal;
layout(location = 2) in vec2 a_Uv;
layout(location = 3) in vec4 i_Model0;
layout(location = 4) in vec4 i_Model1;
layout(location = 5) in vec4 i_Model2;
layout(location = 6) in vec4 i_Model3;
layout(location = 7) in vec4 i_Normal0;  // w: receives shadows
layout(location = 8) in vec4 i_Normal1;
layout(location = 9) in vec4 i_Normal2;
uniform mat4 u_ViewProj;
uniform mat4 u_View;
uniform vec4 _MainTex_ST;
uniform mat4 u_ShadowMatrix;
uniform vec4 u_ShadowParams;     // z: normal offset
uniform vec3 u_CameraPos;
// Everything here is affine in the world position (or constant), so interpolating it is exact.
out vec3 v_ToCamera;
out vec3 v_Normal;
out vec2 v_Uv;
out float v_Fog;
out vec3 v_ShadowPos;  // in the sun's orthographic view; beyond its far side on a surface that receives no shadow
void main() {
  vec4 wp = mat4(i_Model0, i_Model1, i_Model2, i_Model3) * vec4(a_Position, 1.0);
  v_ToCamera = u_CameraPos - wp.xyz;
  v_Normal = mat3(i_Normal0.xyz, i_Normal1.xyz, i_Normal2.xyz) * a_Normal;
  // Looked up a little off the surface, along its normal, so that it does not shadow itself.
  // Here per corner rather than per pixel: a software rasteriser pays per pixel.
  v_ShadowPos = (u_ShadowMatrix * vec4(wp.xyz + normalize(v_Normal) * u_ShadowParams.z, 1.0)).xyz;
  if (i_Normal0.w < 0.5) v_ShadowPos.z = 2.0;
  v_Uv = a_Uv * _MainTex_ST.xy + _MainTex_ST.zw;
  v_Fog = FogTerm((u_View * wp).z);
  gl_Position = u_ViewProj * wp;
}
)";

const char* kLitFragment = R"(
in vec3 v_ToCamera;
in vec3 v_Normal;
in vec2 v_Uv;
in float v_Fog;
in vec3 v_ShadowPos;
out vec4 o_Color;
uniform sampler2D _MainTex;
uniform vec4 _Color;
uniform vec4 _EmissionColor;
uniform vec2 u_Specular;         // the material's highlight: x exponent, y strength
uniform int u_Keywords;          // bit 0: _EMISSION
uniform vec3 u_LightDir;         // towards the light, of unit length
uniform vec3 u_LightColor;       // colour times intensity
uniform vec3 u_Ambient;
uniform sampler2DShadow u_ShadowMap;
uniform vec4 u_ShadowParams;     // x strength (0: none), y texel size (unused), z normal offset

// How much sunlight reaches the pixel. A software rasteriser runs every branch for every pixel,
// so this has none: the weight of the lookup is nought where it must not show (outside the sun's
// map and beyond its far side, where a surface that receives no shadow lies too), and it fades out
// towards the map's edge instead of ending in a hard line.
float Shadow() {
  vec3 p = v_ShadowPos;
  vec2 edge = min(p.xy, 1.0 - p.xy);
  float weight = clamp(min(edge.x, edge.y) * 12.0, 0.0, 1.0) * max(u_ShadowParams.x, 0.0) *
                 (p.z >= 1.0 ? 0.0 : 1.0);
  // One bilinear compare tap: the sampler blends four depth tests, soft enough for edges a
  // fifth of a metre wide, at a quarter of the cost of four taps on a software rasteriser.
  return 1.0 - (1.0 - texture(u_ShadowMap, p)) * weight;
}

void main() {
#ifdef MAIN_TEXTURE
  vec4 albedo = texture(_MainTex, v_Uv) * _Color;
#else
  vec4 albedo = _Color;  // a material on the white texture: the same colour without the lookup
#endif
  vec3 n = normalize(v_Normal);
  if (!gl_FrontFacing) n = -n;
  vec3 l = u_LightDir;
  vec3 v = normalize(v_ToCamera);
  float ndl = max(dot(n, l), 0.0);
  float shadow = Shadow();  // both of its uses are nought where ndl is
  // Sky from above, a darker bounce from the ground below.
  vec3 ambient = u_Ambient * mix(0.55, 1.0, n.y * 0.5 + 0.5);
  vec3 h = normalize(l + v);
  float specular = pow(max(dot(n, h), 0.0), u_Specular.x) * u_Specular.y * ndl;
  vec3 color = albedo.rgb * (ambient + u_LightColor * ndl * shadow) + u_LightColor * specular * shadow;
  if ((u_Keywords & 1) != 0) color += _EmissionColor.rgb;
  color = mix(u_FogColor.rgb, color, FogVisibility(v_Fog));
  o_Color = vec4(color, albedo.a);
}
)";

const char* kUnlitFragment = R"(
in vec2 v_Uv;
in float v_Fog;
out vec4 o_Color;
uniform sampler2D _MainTex;
uniform vec4 _Color;
void main() {
  vec4 c = texture(_MainTex, v_Uv) * _Color;
  o_Color = vec4(mix(u_FogColor.rgb, c.rgb, FogVisibility(v_Fog)), c.a);
}
)";

// One triangle over the screen at the far plane (the sky's and the copy's).
const char* kScreenVertex = R"(
void main() {
  vec2 p = vec2(float((gl_VertexID & 1) << 2) - 1.0, float((gl_VertexID & 2) << 1) - 1.0);
  gl_Position = vec4(p, 1.0, 1.0);
}
)";

// The sky's triangle carries the direction each pixel looks in. The points of the near and the
// far plane under a pixel are affine in the screen position (each plane lies at one depth), so
// their difference is interpolated exactly from the corners and only normalised per pixel.
const char* kSkyVertex = R"(
uniform mat4 u_InvViewProj;
out vec3 v_Dir;
void main() {
  vec2 p = vec2(float((gl_VertexID & 1) << 2) - 1.0, float((gl_VertexID & 2) << 1) - 1.0);
  vec4 farP = u_InvViewProj * vec4(p, 1.0, 1.0);
  vec4 nearP = u_InvViewProj * vec4(p, -1.0, 1.0);
  v_Dir = farP.xyz / farP.w - nearP.xyz / nearP.w;
  gl_Position = vec4(p, 1.0, 1.0);
}
)";

const char* kSkyFragment = R"(
in vec3 v_Dir;
out vec4 o_Color;
uniform vec3 u_LightDir;         // towards the light, of unit length
uniform vec3 u_LightColor;
uniform vec3 u_SunDisc;          // cosines of the disc's rim and core; z: 1 with a sun, 0 without
uniform vec4 _SkyColor;
uniform vec4 _HorizonColor;
uniform vec4 _GroundColor;
uniform float _Exponent;
// A software rasteriser runs every branch of a shader for every pixel, and works out anything
// made of uniforms alone for every pixel too: such values come worked out from the CPU.
void main() {
  vec3 dir = normalize(v_Dir);
  float y = dir.y;
  float below = 1.0 - clamp(-y * 3.0, 0.0, 1.0);
  vec3 c = y >= 0.0 ? mix(_HorizonColor.rgb, _SkyColor.rgb, pow(clamp(y, 0.0, 1.0), max(_Exponent, 0.01)))
                    : mix(_HorizonColor.rgb, _GroundColor.rgb, 1.0 - below * below * below);
  float d = dot(dir, u_LightDir);
  float disc = smoothstep(u_SunDisc.x, u_SunDisc.y, d);
  // The halo's powers by multiplication: cheaper per pixel than pow().
  float d2 = max(d, 0.0) * max(d, 0.0);
  float d6 = d2 * d2 * d2;
  float d12 = d6 * d6;
  float d24 = d12 * d12;
  float halo = d24 * d24 * 0.35 + d6 * 0.08;
  c += u_LightColor * ((disc * 1.5 + halo) * smoothstep(-0.05, 0.02, y) * u_SunDisc.z);
  o_Color = vec4(c, 1.0);
}
)";

// Particles: one quad per particle, turned to face the camera in view space.
const char* kParticleVertex = R"(
layout(location = 0) in vec2 a_Corner;
layout(location = 3) in vec4 i_PosSize;
layout(location = 4) in vec4 i_Color;
layout(location = 5) in vec2 i_Spin;      // cos and sin of the sprite's roll
uniform mat4 u_View;
uniform mat4 u_Proj;
out vec2 v_Uv;
out vec4 v_Color;
out float v_Fog;
void main() {
  vec3 vp = (u_View * vec4(i_PosSize.xyz, 1.0)).xyz;
  vec2 c = vec2(a_Corner.x * i_Spin.x - a_Corner.y * i_Spin.y, a_Corner.x * i_Spin.y + a_Corner.y * i_Spin.x);
  vp.xy += c * i_PosSize.w;
  v_Uv = a_Corner + 0.5;
  v_Color = i_Color;
  v_Fog = FogTerm(vp.z);
  gl_Position = u_Proj * vec4(vp, 1.0);
}
)";

// Trails and lines: strips already built in world space.
const char* kRibbonVertex = R"(
layout(location = 0) in vec3 a_Position;
layout(location = 1) in vec4 a_Color;
layout(location = 2) in vec2 a_Uv;
uniform mat4 u_ViewProj;
uniform mat4 u_View;
out vec2 v_Uv;
out vec4 v_Color;
out float v_Fog;
void main() {
  v_Uv = a_Uv;
  v_Color = a_Color;
  v_Fog = FogTerm((u_View * vec4(a_Position, 1.0)).z);
  gl_Position = u_ViewProj * vec4(a_Position, 1.0);
}
)";

const char* kParticleFragment = R"(
in vec2 v_Uv;
in vec4 v_Color;
in float v_Fog;
out vec4 o_Color;
uniform sampler2D _MainTex;
uniform vec4 _TintColor;
uniform int u_Keywords;   // bit 0: _ADDITIVE
void main() {
  vec4 c = texture(_MainTex, v_Uv) * v_Color * _TintColor;
  float fog = FogVisibility(v_Fog);
  if ((u_Keywords & 1) != 0) o_Color = vec4(c.rgb * c.a * fog, 1.0);  // blended with (ONE, ONE)
  else o_Color = vec4(mix(u_FogColor.rgb, c.rgb, fog), c.a);
}
)";

// A cached camera's picture copied onto the screen, pixel for pixel (the sky's triangle covers
// the viewport).
const char* kCopyFragment = R"(
uniform sampler2D u_Picture;
uniform ivec2 u_Origin;
out vec4 o_Color;
void main() { o_Color = texelFetch(u_Picture, ivec2(gl_FragCoord.xy) - u_Origin, 0); }
)";

// The cached sun's depth copied into the shadow map by the rasteriser (the comparing sampler is
// overridden by a plain one while it is read).
const char* kDepthCopyFragment = R"(
uniform sampler2D u_Depth;
void main() { gl_FragDepth = texelFetch(u_Depth, ivec2(gl_FragCoord.xy), 0).r; }
)";

const char* kShadowVertex = R"(
layout(location = 0) in vec3 a_Position;
layout(location = 3) in vec4 i_Model0;
layout(location = 4) in vec4 i_Model1;
layout(location = 5) in vec4 i_Model2;
layout(location = 6) in vec4 i_Model3;
uniform mat4 u_ViewProj;
void main() { gl_Position = u_ViewProj * mat4(i_Model0, i_Model1, i_Model2, i_Model3) * vec4(a_Position, 1.0); }
)";

const char* kShadowFragment = R"(
void main() {}
)";

}  // namespace

ShaderSources ShaderSources::For(const std::string& program) {
  std::string h = kHeader;
  const std::string surface = h + kFogVertex + kSurfaceVertex;
  if (program == "Lit") return {surface, h + "#define MAIN_TEXTURE\n" + kFog + kLitFragment};
  if (program == "LitPlain") return {surface, h + kFog + kLitFragment};
  if (program == "Unlit") return {surface, h + kFog + kUnlitFragment};
  if (program == "Sky") return {h + kSkyVertex, h + kSkyFragment};
  if (program == "Particle") return {h + kFogVertex + kParticleVertex, h + kFog + kParticleFragment};
  if (program == "Ribbon") return {h + kFogVertex + kRibbonVertex, h + kFog + kParticleFragment};
  if (program == "Copy") return {h + kScreenVertex, h + kCopyFragment};
  if (program == "DepthCopy") return {h + kScreenVertex, h + kDepthCopyFragment};
  if (program == "ShadowDepth") return {h + kShadowVertex, h + kShadowFragment};
  return {};
}

}  // namespace tl
