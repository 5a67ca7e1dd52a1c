// GLSL spliced into three's standard material. Each entry replaces one include
// of three's shader by itself plus ours, so lights, fog and log depth stay three's.

export interface ShaderSplice {
  anchor: string;
  before?: string;
  after?: string;
  replace?: string;
}

export const VERTEX_SPLICES: readonly ShaderSplice[] = [
  {
    anchor: '#include <common>',
    after: /* glsl */ `
attribute float elevation;
uniform float verticalExaggeration;
varying float vElevation;
varying vec2 vTrueXZ;
varying vec3 vTrueNormal;
#ifdef TERRAIN_EDGE_FADE
attribute float edgeFade;
varying float vEdgeFade;
#endif`,
  },
  {
    // Slope and hillshade read the true surface; lighting sees the stretched one.
    anchor: '#include <beginnormal_vertex>',
    after: /* glsl */ `
vTrueNormal = normalize(mat3(modelMatrix) * objectNormal);
objectNormal.y /= max(verticalExaggeration, 0.001);`,
  },
  {
    anchor: '#include <begin_vertex>',
    after: /* glsl */ `
vElevation = elevation;
vTrueXZ = (modelMatrix * vec4(transformed, 1.0)).xz;
transformed.y *= verticalExaggeration;
#ifdef TERRAIN_EDGE_FADE
vEdgeFade = edgeFade;
#endif`,
  },
];

const FRAGMENT_HEAD = /* glsl */ `
uniform sampler2D rampTexture;
uniform float elevationMin;
uniform float elevationMax;
uniform int colorMode;
uniform vec3 solidColor;
uniform bool contoursEnabled;
uniform float contourInterval;
uniform vec3 contourColor;
uniform vec3 hillshadeLightDir;
uniform bool invertRamp;
uniform bool gridVisible;
uniform float gridMajorSpacing;
uniform float gridMinorSpacing;
uniform float gridOpacity;
uniform vec3 gridColor;
uniform vec3 edgeFadeColor;
uniform float grain;
uniform sampler2D coverageTexture;
uniform bool coverageVisible;
uniform vec2 coverageBoundsMin;
uniform vec2 coverageBoundsSize;
uniform vec3 coverageColors[4];
uniform sampler2D imageryTexture;
uniform bool imageryVisible;
uniform vec2 imageryBoundsMin;
uniform vec2 imageryBoundsSize;
uniform bool courbeTons;
varying float vElevation;
varying vec2 vTrueXZ;
varying vec3 vTrueNormal;
#ifdef TERRAIN_EDGE_FADE
varying float vEdgeFade;
#endif

float terrainHash(vec2 p) {
  vec2 q = fract(p * vec2(123.34, 456.21));
  q += dot(q, q + 45.32);
  return fract(q.x * q.y);
}

float terrainNoise(vec2 p) {
  vec2 i = floor(p);
  vec2 f = fract(p);
  vec2 w = f * f * (3.0 - 2.0 * f);
  float a = terrainHash(i);
  float b = terrainHash(i + vec2(1.0, 0.0));
  float c = terrainHash(i + vec2(0.0, 1.0));
  float d = terrainHash(i + vec2(1.0, 1.0));
  return mix(mix(a, b, w.x), mix(c, d, w.x), w.y);
}

// width: the screen-space derivative of the coordinate, shared by the minor and major lines.
// Three divisions where the plain form takes six: a software rasteriser pays for each one in
// every fragment of every frame.
float terrainLineMask(vec2 coord, vec2 width, float spacing) {
  if (spacing <= 0.0) return 0.0;
  vec2 c = coord * (1.0 / spacing);
  vec2 d = abs(fract(c - 0.5) - 0.5) * (spacing / max(width, vec2(1e-6 * spacing)));
  return 1.0 - clamp(min(d.x, d.y), 0.0, 1.0);
}

// three's neutral tone curve, without the renderer's exposure.
vec3 terrainNeutralTone(vec3 color) {
  const float StartCompression = 0.8 - 0.04;
  const float Desaturation = 0.15;
  float x = min(color.r, min(color.g, color.b));
  float offset = x < 0.08 ? x - 6.25 * x * x : 0.04;
  color -= offset;
  float peak = max(color.r, max(color.g, color.b));
  if (peak < StartCompression) return color;
  float d = 1. - StartCompression;
  float newPeak = 1. - d * d / (peak + d - StartCompression);
  color *= newPeak / peak;
  float g = 1. - 1. / (Desaturation * (peak - newPeak) + 1.);
  return mix(color, vec3(newPeak), g);
}`;

const FRAGMENT_COLOUR = /* glsl */ `
{
  vec3 terrainColor;
  if (colorMode == 1) {
    terrainColor = solidColor;
  } else if (colorMode == 2) {
    float s = 1.0 - abs(normalize(vTrueNormal).y);
    terrainColor = mix(vec3(0.24, 0.55, 0.38), vec3(0.82, 0.24, 0.2), clamp(1.6 * s, 0.0, 1.0));
  } else if (colorMode == 3) {
    terrainColor = vec3(0.12 + 0.88 * max(dot(normalize(vTrueNormal), hillshadeLightDir), 0.0));
  } else {
    // A range narrower than the elevations' own float rounding (a seabed of one depth) is one
    // colour: divided by it, that rounding would speckle the whole terrain across the ramp.
    float span = elevationMax - elevationMin;
    float oneDepth = 1e-4 * max(1.0, max(abs(elevationMin), abs(elevationMax)));
    float t = span > oneDepth ? clamp((vElevation - elevationMin) / span, 0.0, 1.0) : 0.0;
    if (invertRamp) t = 1.0 - t;
    terrainColor = texture2D(rampTexture, vec2((t * 255.0 + 0.5) / 256.0, 0.5)).rgb;
  }
  if (contoursEnabled && contourInterval > 0.0) {
    float f = vElevation / contourInterval;
    // a flat seabed has no derivative: smoothstep with equal edges is undefined
    float line = 1.0 - smoothstep(0.0, max(1.5 * fwidth(f), 1e-6), abs(fract(f - 0.5) - 0.5));
    terrainColor = mix(terrainColor, contourColor, 0.85 * line);
  }
  if (gridVisible) {
    vec2 width = fwidth(vTrueXZ);
    float mask = max(terrainLineMask(vTrueXZ, width, gridMinorSpacing) * 0.45, terrainLineMask(vTrueXZ, width, gridMajorSpacing));
    terrainColor = mix(terrainColor, gridColor, mask * gridOpacity);
  }
  if (coverageVisible) {
    vec2 uv = (vTrueXZ - coverageBoundsMin) / coverageBoundsSize;
    if (all(greaterThanEqual(uv, vec2(0.0))) && all(lessThanEqual(uv, vec2(1.0)))) {
      vec4 c = texture2D(coverageTexture, uv);
      terrainColor = mix(terrainColor, coverageColors[0], c.r);
      terrainColor = mix(terrainColor, coverageColors[1], c.g);
      terrainColor = mix(terrainColor, coverageColors[2], c.b);
      terrainColor = mix(terrainColor, coverageColors[3], c.a);
    }
  }
  if (imageryVisible) {
    vec2 uv = (vTrueXZ - imageryBoundsMin) / imageryBoundsSize;
    if (all(greaterThanEqual(uv, vec2(0.0))) && all(lessThanEqual(uv, vec2(1.0)))) {
      vec4 im = texture2D(imageryTexture, uv);
      terrainColor = mix(terrainColor, im.rgb, im.a);
    }
  }
#ifdef TERRAIN_EDGE_FADE
  terrainColor = mix(edgeFadeColor, terrainColor, clamp(vEdgeFade, 0.0, 1.0));
#endif
  if (grain > 0.0) {
    vec2 w = mod(vTrueXZ, 1024.0);
    float g = 0.55 * terrainNoise(1.7 * w) + 0.30 * terrainNoise(7.3 * w) + 0.15 * terrainNoise(23.0 * w);
    terrainColor *= 1.0 + (g - 0.5) * grain;
  }
  diffuseColor.rgb = terrainColor;
}`;

const FRAGMENT_GRAIN_NORMAL = /* glsl */ `
if (grain > 0.0) {
  vec2 gp = mod(vTrueXZ, 1024.0) * 6.0;
  float n0 = terrainNoise(gp);
  float dx = terrainNoise(gp + vec2(0.09, 0.0)) - n0;
  float dz = terrainNoise(gp + vec2(0.0, 0.09)) - n0;
  normal = normalize(normal + (viewMatrix * vec4(-dx, 0.0, -dz, 0.0)).xyz * grain * 1.1);
}`;

export const FRAGMENT_SPLICES: readonly ShaderSplice[] = [
  { anchor: '#include <common>', after: FRAGMENT_HEAD },
  { anchor: '#include <color_fragment>', after: FRAGMENT_COLOUR },
  { anchor: '#include <normal_fragment_begin>', after: FRAGMENT_GRAIN_NORMAL },
  {
    // The renderer's tone mapping is off for this material; ours takes its place.
    anchor: '#include <tonemapping_fragment>',
    replace: 'if (courbeTons) gl_FragColor.rgb = terrainNeutralTone(gl_FragColor.rgb);',
  },
];

/** Applies the splices; a missing anchor means three changed under us, which must not pass silently. */
export function spliceShader(source: string, splices: readonly ShaderSplice[]): string {
  let out = source;
  for (const s of splices) {
    if (!out.includes(s.anchor)) throw new Error(`Building the terrain shader failed: "${s.anchor}" not found`);
    const body = s.replace ?? `${s.before ?? ''}\n${s.anchor}\n${s.after ?? ''}`;
    out = out.replace(s.anchor, () => body);
  }
  return out;
}
