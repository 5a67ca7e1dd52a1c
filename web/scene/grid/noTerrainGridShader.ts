// Anti-aliased grid lines drawn per fragment: each keeps its pixel width at any
// distance and fades out before its cells shrink to a blur.

export const GRID_VERTEX = /* glsl */ `
#include <common>
#include <logdepthbuf_pars_vertex>
varying vec2 vXZ;
void main() {
  vec4 world = modelMatrix * vec4(position, 1.0);
  vXZ = world.xz;
  gl_Position = projectionMatrix * viewMatrix * world;
  #include <logdepthbuf_vertex>
}
`;

export const GRID_FRAGMENT = /* glsl */ `
#include <common>
#include <logdepthbuf_pars_fragment>
uniform float pas;
uniform float demiCote;
uniform vec3 encre;
uniform float epaisseur;
uniform float alphaCentre;
uniform float alphaLigne;
varying vec2 vXZ;

float coverage(float c, float d) {
  float line = 1.0 - clamp(abs(fract(c - 0.5) - 0.5) / max(d, 1e-6) - 0.5 * epaisseur + 0.5, 0.0, 1.0);
  return line * (1.0 - smoothstep(0.25, 0.5, d));
}

float axisAlpha(float c, float d) {
  float strength = floor(c + 0.5) == 0.0 ? alphaCentre : alphaLigne;
  return coverage(c, d) * strength;
}

void main() {
  #include <logdepthbuf_fragment>
  vec2 c = vXZ / pas;
  vec2 d = fwidth(c);
  float b = max(abs(vXZ.x), abs(vXZ.y)) / demiCote;
  float alpha = max(axisAlpha(c.x, d.x), axisAlpha(c.y, d.y)) * max(0.0, 1.0 - b * b * b);
  if (alpha <= 0.001) discard;
  gl_FragColor = vec4(encre, alpha);
  #include <colorspace_fragment>
}
`;
