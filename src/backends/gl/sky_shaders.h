// GLSL ES 1.00 sources of the sky: a quad over the whole view, painted with
// the background's colour, a soft nebula and three layers of stars that follow
// the camera and its zoom less the farther they are, and drift slowly.
#pragma once

namespace eh::gl {

inline constexpr const char* kSkyVertexShader = R"(#version 100
attribute vec3 aPos;
attribute vec3 aNrm;
attribute vec2 aUv;
attribute vec4 aCol;
attribute vec4 aEmi;
uniform mat4 uViewProj;
varying vec2 vWorld;
varying vec3 vSky;
void main() {
  vWorld = aPos.xz;
  vSky = aCol.rgb + aEmi.rgb * aEmi.a * 8.0;
  gl_Position = uViewProj * vec4(aPos, 1.0);
}
)";

// uView: camera x, camera z, half the view's height, world units per pixel.
// uStars tints the stars; uWisp (rgb, weight in alpha) colours the bright wisps
// of the nebula (weight 0: the sky's own colour turned).
inline constexpr const char* kSkyFragmentShader = R"(#version 100
#ifdef GL_FRAGMENT_PRECISION_HIGH
precision highp float;
#else
precision mediump float;
#endif
uniform float uTime;
uniform vec4 uView;
uniform vec3 uStars;
uniform vec4 uWisp;
varying vec2 vWorld;
varying vec3 vSky;
float hash(vec2 c) { return fract(sin(dot(c, vec2(127.1, 311.7))) * 43758.5453); }
float noise(vec2 p) {
  vec2 i = floor(p);
  vec2 f = fract(p);
  f = f * f * (3.0 - 2.0 * f);
  return mix(mix(hash(i), hash(i + vec2(1.0, 0.0)), f.x), mix(hash(i + vec2(0.0, 1.0)), hash(i + vec2(1.0, 1.0)), f.x), f.y);
}
// One star in some cells of `cell` world units; the pattern repeats every 64 cells.
vec3 stars(vec2 p, float cell, float radius, float density, float seed) {
  vec2 q = p / cell;
  vec2 id = mod(floor(q), 64.0) + seed;
  float h = hash(id);
  if (h > density) return vec3(0.0);
  vec2 centre = 0.25 + 0.5 * vec2(hash(id + 7.1), hash(id + 3.3));
  float d = length(fract(q) - centre) * cell;
  float r = radius * (0.6 + 0.9 * hash(id + 1.7));
  float core = 1.0 - smoothstep(r * 0.35, r, d);
  float reach = min(r * 3.5, 0.25 * cell);
  float halo = 0.3 * pow(max(1.0 - d / reach, 0.0), 2.0);
  float twinkle = 0.7 + 0.3 * sin(uTime * (0.8 + 2.5 * h) + h * 50.0);
  vec3 tint = mix(vec3(0.72, 0.8, 1.0), vec3(1.0, 0.88, 0.72), hash(id + 5.9));
  return tint * (core + halo) * twinkle * (0.55 + 0.45 * h / density);
}
vec3 layer(vec2 s, float depth, float cell, float density, float seed, float drift) {
  float zoom = pow(uView.z / 150.0, depth);
  float period = 64.0 * cell;
  vec2 p = s / zoom + uView.xy * depth * 0.5 - vec2(0.0, mod(uTime * drift, period));
  float radius = max(uView.w * 1.1, uView.z * 0.0024) / zoom;
  return stars(p, cell, radius, density, seed);
}
void main() {
  vec2 s = vWorld - uView.xy;
  vec2 np = s / (uView.z * 0.9) + uView.xy * 0.0015 + vec2(0.0, uTime * 0.003);
  float n = noise(np * 1.3) * 0.6 + noise(np * 3.1 + 11.0) * 0.4;
  float cloud = smoothstep(0.3, 0.9, n);
  float wisp = smoothstep(0.55, 0.95, noise(np * 6.0 + 3.0)) * cloud;
  vec3 wispColour = mix(vSky.brg * 0.5, uWisp.rgb * 0.25, uWisp.a);
  vec3 c = vSky * (1.0 + 1.3 * cloud) + wispColour * wisp + vec3(0.04, 0.01, 0.06) * cloud;
  float v = length(s / uView.z);
  c *= 1.0 - 0.22 * smoothstep(0.5, 1.6, v);
  c += (layer(s, 0.15, 9.0, 0.38, 11.0, 0.5) * 0.5 + layer(s, 0.4, 15.0, 0.42, 37.0, 1.2) * 0.8 +
        layer(s, 0.75, 26.0, 0.45, 73.0, 2.4)) * uStars;
  gl_FragColor = vec4(c, 1.0);
}
)";

}  // namespace eh::gl
