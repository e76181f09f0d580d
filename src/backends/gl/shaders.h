// GLSL ES 1.00 sources of the renderer's programs (the same text runs on
// WebGL). World programs share one vertex layout: position, normal, uv,
// colour, emission (rgb, intensity / 8 in alpha).
#pragma once

namespace eh::gl {

inline constexpr const char* kWorldVertexShader = R"(#version 100
attribute vec3 aPos;
attribute vec3 aNrm;
attribute vec2 aUv;
attribute vec4 aCol;
attribute vec4 aEmi;
uniform mat4 uViewProj;
varying vec3 vNrm;
varying vec2 vUv;
varying vec4 vCol;
varying vec3 vEmi;
void main() {
  vNrm = aNrm;
  vUv = aUv;
  vCol = aCol;
  vEmi = aEmi.rgb * aEmi.a * 8.0;
  gl_Position = uViewProj * vec4(aPos, 1.0);
}
)";

// Shaded spheres and solids: key light from the upper left, soft ambient, a
// rim towards the edges and a small highlight, plus the material's emission.
inline constexpr const char* kLitFragmentShader = R"(#version 100
precision mediump float;
uniform vec3 uLight;
varying vec3 vNrm;
varying vec2 vUv;
varying vec4 vCol;
varying vec3 vEmi;
void main() {
  vec3 n = normalize(vNrm);
  float diffuse = max(dot(n, uLight), 0.0);
  float facing = max(n.y, 0.0);
  float rim = pow(1.0 - facing, 3.0);
  vec3 h = normalize(uLight + vec3(0.0, 1.0, 0.0));
  float spec = pow(max(dot(n, h), 0.0), 40.0);
  vec3 c = vCol.rgb * (0.22 + 0.9 * diffuse) + vec3(0.35) * spec + vCol.rgb * rim * 0.35;
  c += vEmi * (0.6 + 0.4 * facing);
  gl_FragColor = vec4(c, vCol.a);
}
)";

// Flat colour times the atlas (white texel for plain geometry) plus emission:
// background, glows, particles, trails.
inline constexpr const char* kUnlitFragmentShader = R"(#version 100
precision mediump float;
uniform sampler2D uTex;
varying vec2 vUv;
varying vec4 vCol;
varying vec3 vEmi;
void main() {
  vec4 t = texture2D(uTex, vUv);
  gl_FragColor = vec4(vCol.rgb * t.rgb + vEmi, vCol.a * t.a);
}
)";

// The black hole: a black event horizon inside a swirl of its noise colour
// that turns with time; a translucent mesh (the accretion glow) fades out
// towards its rim. uv is the position across the body (0..1 on x and z).
inline constexpr const char* kBlackHoleFragmentShader = R"(#version 100
precision mediump float;
uniform float uTime;
varying vec2 vUv;
varying vec4 vCol;
varying vec3 vEmi;
float wave(float x) { return 0.5 + 0.5 * sin(x); }
void main() {
  vec2 p = vUv * 2.0 - 1.0;
  float r = max(length(p), 1e-3);
  float a = atan(p.y, p.x);
  // Two spiral arms winding inwards, turning with time.
  float arms = wave(a * 2.0 + log(r) * 7.0 + uTime * 1.6);
  float fine = wave(a * 3.0 - log(r) * 11.0 + uTime * 2.3);
  float swirl = arms * (0.6 + 0.4 * fine);
  if (vCol.a < 0.99) {
    float fade = smoothstep(1.0, 0.4, r);
    vec3 c = vCol.rgb * (0.45 + 0.9 * swirl) + vEmi * 0.25;
    gl_FragColor = vec4(c, vCol.a * fade * (0.35 + 0.65 * swirl));
    return;
  }
  float horizon = 0.5;
  float disk = smoothstep(horizon, horizon + 0.06, r);
  float photon = exp(-pow((r - horizon - 0.05) * 22.0, 2.0));
  vec3 c = vCol.rgb * disk * (0.3 + 1.1 * swirl) * smoothstep(1.0, 0.7, r);
  c += (vCol.rgb * 0.6 + vec3(0.4)) * photon;
  c += vEmi * disk * 0.3;
  gl_FragColor = vec4(c, smoothstep(1.0, 0.93, r));
}
)";

// Interface and labels: atlas sprites times colour, or distance-field glyphs;
// fills clip by the position inside the element.
inline constexpr const char* kUIVertexShader = R"(#version 100
attribute vec3 aPos;
attribute vec2 aUv;
attribute vec4 aCol;
attribute vec2 aLocal;
attribute vec4 aParams;
uniform mat4 uViewProj;
varying vec2 vUv;
varying vec4 vCol;
varying vec2 vLocal;
varying vec4 vParams;
void main() {
  vUv = aUv;
  vCol = aCol;
  vLocal = aLocal;
  vParams = aParams;
  gl_Position = uViewProj * vec4(aPos, 1.0);
}
)";

inline constexpr const char* kUIFragmentShader = R"(#version 100
precision mediump float;
uniform sampler2D uTex;
varying vec2 vUv;
varying vec4 vCol;
varying vec2 vLocal;
varying vec4 vParams;
void main() {
  float method = floor(vParams.y * 255.0 + 0.5);
  float fill = vParams.z;
  if (method == 1.0 && vLocal.x > fill) discard;
  if (method == 2.0 && vLocal.y > fill) discard;
  if (method == 3.0) {
    vec2 d = vLocal - 0.5;
    float ang = atan(d.x, d.y);
    if (ang < 0.0) ang += 6.2831853;
    if (ang > fill * 6.2831853) discard;
  }
  vec4 t = texture2D(uTex, vUv);
  float mode = floor(vParams.x * 255.0 + 0.5);
  if (mode >= 1.0) {
    float edge = mode >= 2.0 ? 0.44 : 0.5;
    float soft = vParams.w;
    float a = smoothstep(edge - soft, edge + soft, t.a);
    gl_FragColor = vec4(vCol.rgb, vCol.a * a);
  } else {
    gl_FragColor = t * vCol;
  }
}
)";

}  // namespace eh::gl
