import * as THREE from 'three';
import { MARKER_SCALE } from './screenProjection';

// The pin is drawn in the fragment shader in a 64 × 64 icon space rather than from a texture,
// so it stays sharp at any pixel ratio and one mesh draws every look by its state byte.

export const STATE_REVIEW = 1;
export const STATE_DISMISSED = 2;
export const STATE_HIGHLIGHTED = 4;
export const STATE_HOVERED = 8;

const vertexShader = /* glsl */ `
attribute vec3 poiOffset;
attribute vec3 poiColour;
attribute float poiState;
uniform float markerScale;
uniform float perspective;
varying vec2 vIcon;
varying vec3 vColour;
varying float vState;
#include <common>
#include <fog_pars_vertex>
#include <logdepthbuf_pars_vertex>
void main() {
  vec4 mvPosition = modelViewMatrix * vec4(poiOffset, 1.0);
  float size = perspective > 0.5 ? markerScale * -mvPosition.z : markerScale;
  mvPosition.xy += position.xy * size;
  // The quad faces the eye at its anchor's depth, where the seabed it stands on would cut it:
  // drawn nearer by its own height, same place and size on screen, so only relief in front hides it.
  if (perspective > 0.5) mvPosition.xyz *= 1.0 - markerScale;
  else mvPosition.z += markerScale;
  gl_Position = projectionMatrix * mvPosition;
  // The scene's depth buffer is logarithmic: a pin must write its depth the same way to be tested against the seabed.
  #include <logdepthbuf_vertex>
  vIcon = vec2(uv.x * 64.0, (1.0 - uv.y) * 64.0);
  vColour = poiColour;
  vState = poiState;
  #include <fog_vertex>
}`;

const fragmentShader = /* glsl */ `
uniform vec3 outline;
varying vec2 vIcon;
varying vec3 vColour;
varying float vState;
#include <fog_pars_fragment>
#include <logdepthbuf_pars_fragment>

float aa;
float disc(vec2 p, vec2 c, float r) { return clamp((r - length(p - c)) / aa + 0.5, 0.0, 1.0); }
float ring(vec2 p, vec2 c, float r, float hw) { return clamp((hw - abs(length(p - c) - r)) / aa + 0.5, 0.0, 1.0); }
float segment(vec2 p, vec2 a, vec2 b, float hw) {
  vec2 ab = b - a;
  float t = clamp(dot(p - a, ab) / dot(ab, ab), 0.0, 1.0);
  return clamp((hw - length(p - a - ab * t)) / aa + 0.5, 0.0, 1.0);
}
void over(inout vec4 acc, vec3 c, float a) {
  acc.rgb = c * a + acc.rgb * (1.0 - a);
  acc.a = a + acc.a * (1.0 - a);
}
bool has(float bit) { return mod(floor(vState / bit), 2.0) > 0.5; }

void main() {
  #include <logdepthbuf_fragment>
  // Icon units per screen pixel: antialiasing spans one pixel at any marker size.
  aa = max(fwidth(vIcon.y), 1e-4);
  vec2 p = vIcon;
  vec2 head = vec2(32.0, 23.04);
  vec4 acc = vec4(0.0);
  if (has(4.0) || has(8.0)) over(acc, vec3(1.0), 0.9 * ring(p, head, 18.8, 1.0));
  over(acc, outline, 0.85 * max(segment(p, vec2(32.0, 34.84), vec2(32.0, 58.88), 1.25), disc(p, vec2(32.0, 58.88), 2.5)));
  if (has(1.0)) {
    over(acc, vColour, disc(p, head, 12.8) * (1.0 - disc(p, head, 6.8)));
    over(acc, outline, 0.85 * ring(p, head, 6.8, 0.8));
  } else {
    over(acc, vColour, disc(p, head, 12.8));
    over(acc, vec3(1.0), 0.92 * disc(p, head, 4.1));
  }
  over(acc, outline, 0.85 * ring(p, head, 12.8, 1.25));
  float alpha = acc.a * (has(2.0) ? 0.45 : 1.0);
  if (alpha < 0.004) discard;
  gl_FragColor = vec4(acc.rgb / max(acc.a, 1e-6), alpha);
  #include <colorspace_fragment>
  #include <fog_fragment>
}`;

export function createPinMaterial(): THREE.ShaderMaterial {
  return new THREE.ShaderMaterial({
    name: 'poi-pin',
    uniforms: THREE.UniformsUtils.merge([
      THREE.UniformsLib.fog,
      {
        markerScale: { value: MARKER_SCALE },
        perspective: { value: 1 },
        outline: { value: new THREE.Color().setRGB(15 / 255, 18 / 255, 22 / 255, THREE.SRGBColorSpace) },
      },
    ]),
    vertexShader,
    fragmentShader,
    transparent: true,
    depthWrite: false,
    fog: true,
  });
}
