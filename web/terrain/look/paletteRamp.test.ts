import { ClampToEdgeWrapping, LinearFilter, SRGBColorSpace } from 'three';
import { describe, expect, it } from 'vitest';
import { buildPaletteRamp, classicRamp, paletteTexels, RAMP_SIZE } from './paletteRamp';
import { TERRAIN_PALETTES } from './palettes';

const texel = (data: Uint8Array, i: number) => [...data.slice(i * 4, i * 4 + 4)];

describe('palette ramps', () => {
  it('splits the classic ramp at sea level', () => {
    // −300..100 m: sea level three quarters along, texel 191.25
    const data = classicRamp(-300, 100);
    expect(texel(data, 191)).toEqual([112, 176, 208, 255]);
    expect(texel(data, 192)).toEqual([102, 168, 90, 255]); // just past the first land stop
    expect(texel(data, 190)[2]).toBeGreaterThan(200); // still a depth colour
  });

  it('centres the split of a range that does not cross sea level', () => {
    const data = classicRamp(-400, -100);
    expect(texel(data, 127)[2]).toBeGreaterThan(200);
    expect(texel(data, 128)[2]).toBeLessThan(120);
  });

  it.each([
    { id: 'deep', first: [31, 42, 74], last: [233, 242, 196] },
    { id: 'classic', first: [8, 29, 88], last: [160, 60, 50] },
    { id: 'bathymetry', first: [40, 26, 44], last: [253, 254, 204] },
    { id: 'earth', first: [0, 0, 130], last: [255, 255, 255] },
    { id: 'viridis', first: [68, 1, 84], last: [253, 231, 37] },
    { id: 'plasma', first: [13, 8, 135], last: [240, 249, 33] },
    { id: 'temperature', first: [4, 35, 51], last: [232, 250, 91] },
    { id: 'freesurface-blue', first: [30, 4, 110], last: [241, 237, 236] },
  ])('gives $id its first and last colour, opaque', ({ id, first, last }) => {
    const data = paletteTexels(id, { min: -50, max: 50 });
    expect(data.length).toBe(RAMP_SIZE * 4);
    expect(texel(data, 0)).toEqual([...first, 255]);
    expect(texel(data, RAMP_SIZE - 1)).toEqual([...last, 255]);
    for (let i = 3; i < data.length; i += 4) expect(data[i]).toBe(255);
  });

  it('covers every listed palette', () => {
    for (const { id } of TERRAIN_PALETTES) expect(() => paletteTexels(id, { min: 0, max: 1 })).not.toThrow();
  });

  it('builds a 256 × 1 sRGB texture with linear filtering clamped at its edges', () => {
    const ramp = buildPaletteRamp('viridis', { min: 0, max: 1 });
    expect([ramp.image.width, ramp.image.height]).toEqual([256, 1]);
    expect(ramp.colorSpace).toBe(SRGBColorSpace);
    expect([ramp.magFilter, ramp.minFilter]).toEqual([LinearFilter, LinearFilter]);
    expect([ramp.wrapS, ramp.wrapT]).toEqual([ClampToEdgeWrapping, ClampToEdgeWrapping]);
    expect(ramp.generateMipmaps).toBe(false);
  });
});
