// The lens of the realistic view: barrel distortion with colour fringes that
// grow towards the rim, exposure through a filmic curve, gamma, vignette and
// film grain. lensPixel is the same formula on the CPU, for checking the GPU.

export interface LensUniforms {
  barillet: number;
  aberration: number;
  vignette: number;
  grain: number;
  temps: number;
  exposition: number;
  objectif: number;
}

export const DEFAULT_LENS: Readonly<LensUniforms> = Object.freeze({
  barillet: 0.13,
  aberration: 0.0034,
  vignette: 0.62,
  grain: 0.055,
  temps: 0,
  exposition: 1,
  objectif: 1,
});

export const LENS_VERTEX = /* glsl */ `
varying vec2 vUv;
void main() {
  vUv = uv;
  gl_Position = projectionMatrix * modelViewMatrix * vec4(position, 1.0);
}
`;

export const LENS_FRAGMENT = /* glsl */ `
uniform sampler2D tDiffuse;
uniform float barillet;
uniform float aberration;
uniform float vignette;
uniform float grain;
uniform float temps;
uniform float exposition;
uniform float objectif;
varying vec2 vUv;

vec2 warp(vec2 uv, float k) {
  vec2 c = uv - 0.5;
  return 0.5 + c * (1.0 + k * dot(c, c));
}

vec3 filmic(vec3 x) {
  return clamp(x * (2.51 * x + 0.03) / (x * (2.43 * x + 0.59) + 0.14), 0.0, 1.0);
}

void main() {
  vec2 c = vUv - 0.5;
  float r = 2.0 * length(c);
  float spread = aberration * r * r;
  float k = barillet * objectif;
  float a = spread * objectif;
  vec2 g = warp(vUv, k);
  if (g.x < 0.0 || g.x > 1.0 || g.y < 0.0 || g.y > 1.0) {
    gl_FragColor = vec4(0.0, 0.0, 0.0, 1.0);
    return;
  }
  vec3 colour = vec3(
    texture2D(tDiffuse, warp(vUv, k * (1.0 + 60.0 * a))).r,
    texture2D(tDiffuse, g).g,
    texture2D(tDiffuse, warp(vUv, k * (1.0 - 60.0 * a))).b
  );
  colour = pow(filmic(colour * exposition), vec3(1.0 / 2.2));
  colour *= 1.0 - vignette * objectif * pow(clamp(0.72 * r, 0.0, 1.0), 2.4);
  float h = fract(sin(dot(vUv + fract(temps), vec2(12.9898, 78.233))) * 43758.5453);
  colour += (h - 0.5) * grain;
  gl_FragColor = vec4(colour, 1.0);
}
`;

const fract = (x: number) => x - Math.floor(x);
const clamp01 = (x: number) => Math.min(Math.max(x, 0), 1);

function warp(u: number, v: number, k: number): [number, number] {
  const cx = u - 0.5;
  const cy = v - 0.5;
  const f = 1 + k * (cx * cx + cy * cy);
  return [0.5 + cx * f, 0.5 + cy * f];
}

const filmic = (x: number) => clamp01((x * (2.51 * x + 0.03)) / (x * (2.43 * x + 0.59) + 0.14));

/** The lens's output at uv (0..1, origin bottom-left) over a source read as linear rgb. */
export function lensPixel(source: (u: number, v: number) => [number, number, number], u: number, v: number, l: LensUniforms): [number, number, number] {
  const r = 2 * Math.hypot(u - 0.5, v - 0.5);
  const spread = l.aberration * r * r;
  const k = l.barillet * l.objectif;
  const a = spread * l.objectif;
  const [gu, gv] = warp(u, v, k);
  if (gu < 0 || gu > 1 || gv < 0 || gv > 1) return [0, 0, 0];
  const red = source(...warp(u, v, k * (1 + 60 * a)))[0];
  const green = source(gu, gv)[1];
  const blue = source(...warp(u, v, k * (1 - 60 * a)))[2];
  const shade = 1 - l.vignette * l.objectif * Math.pow(clamp01(0.72 * r), 2.4);
  const h = fract(Math.sin((u + fract(l.temps)) * 12.9898 + (v + fract(l.temps)) * 78.233) * 43758.5453);
  return [red, green, blue].map((c) => Math.pow(filmic(c * l.exposition), 1 / 2.2) * shade + (h - 0.5) * l.grain) as [number, number, number];
}
