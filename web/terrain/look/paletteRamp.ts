import colormap from 'colormap';
import { ClampToEdgeWrapping, DataTexture, LinearFilter, RGBAFormat, SRGBColorSpace, UnsignedByteType } from 'three';
import type { PaletteId } from './palettes';

export const RAMP_SIZE = 256;

type Rgb = readonly [number, number, number];
type Stop = readonly [at: number, rgb: Rgb];

const DEPTH_STOPS: readonly Rgb[] = [[8, 29, 88], [37, 92, 153], [112, 176, 208]];
const DEPTH_AT = [0, 0.55, 1];
const LAND_STOPS: readonly Rgb[] = [[96, 166, 90], [190, 190, 88], [220, 180, 80], [196, 106, 60], [160, 60, 50]];
const LAND_AT = [0, 0.18, 0.42, 0.72, 1];
const DEEP_STOPS: readonly Rgb[] = [[31, 42, 74], [47, 94, 143], [63, 154, 166], [140, 207, 168], [233, 242, 196]];

function fillFromStops(stops: readonly Stop[]): Uint8Array {
  const out = new Uint8Array(RAMP_SIZE * 4);
  for (let i = 0; i < RAMP_SIZE; i += 1) {
    const t = i / (RAMP_SIZE - 1);
    let k = 0;
    while (k < stops.length - 2 && t > stops[k + 1][0]) k += 1;
    const [a0, c0] = stops[k];
    const [a1, c1] = stops[Math.min(k + 1, stops.length - 1)];
    const f = a1 > a0 ? Math.min(Math.max((t - a0) / (a1 - a0), 0), 1) : t <= a0 ? 0 : 1;
    for (let c = 0; c < 3; c += 1) out[i * 4 + c] = Math.round(c0[c] + (c1[c] - c0[c]) * f);
    out[i * 4 + 3] = 255;
  }
  return out;
}

/** Blue depths below the sea-level position of the range, land colours above it. */
export function classicRamp(min: number, max: number): Uint8Array {
  const span = Math.max(max - min, 1e-6);
  const sea = min < 0 && max > 0 ? -min / span : 0.5;
  const stops: Stop[] = [
    ...DEPTH_STOPS.map((rgb, i): Stop => [DEPTH_AT[i] * sea, rgb]),
    ...LAND_STOPS.map((rgb, i): Stop => [sea + LAND_AT[i] * (1 - sea), rgb]),
  ];
  return fillFromStops(stops);
}

export function deepRamp(): Uint8Array {
  return fillFromStops(DEEP_STOPS.map((rgb, i): Stop => [i / (DEEP_STOPS.length - 1), rgb]));
}

function colourMapRamp(name: string): Uint8Array {
  const shades = colormap({ colormap: name, nshades: RAMP_SIZE, format: 'rgba', alpha: 1 }) as number[][];
  const out = new Uint8Array(RAMP_SIZE * 4);
  shades.forEach(([r, g, b], i) => out.set([Math.round(r), Math.round(g), Math.round(b), 255], i * 4));
  return out;
}

/** The 256 RGBA texels of a palette; an unknown id falls back to the classic ramp. */
export function paletteTexels(id: PaletteId | string, range: { min: number; max: number }): Uint8Array {
  if (id === 'deep') return deepRamp();
  if (id === 'classic') return classicRamp(range.min, range.max);
  try {
    return colourMapRamp(id);
  } catch {
    return classicRamp(range.min, range.max);
  }
}

/** A 256 × 1 ramp; three gives a DataTexture no colour space and nearest filtering, so both are set here. */
export function buildPaletteRamp(id: PaletteId | string, range: { min: number; max: number }): DataTexture {
  const texture = new DataTexture(paletteTexels(id, range), RAMP_SIZE, 1, RGBAFormat, UnsignedByteType);
  texture.colorSpace = SRGBColorSpace;
  texture.magFilter = LinearFilter;
  texture.minFilter = LinearFilter;
  texture.generateMipmaps = false;
  texture.wrapS = ClampToEdgeWrapping;
  texture.wrapT = ClampToEdgeWrapping;
  texture.needsUpdate = true;
  return texture;
}
