import { describe, expect, it } from 'vitest';
import { GEBCO_ATTRIBUTION, GEBCO_DATASET_URL, GEBCO_DISCLAIMER, type GebcoGrid } from './gebcoGrid';
import { encodeGebcoGridFile, GebcoGridFileError, readGebcoGridFile } from './gebcoGridFile';

function grid(width: number, height: number, overrides: Partial<GebcoGrid['metadata']> = {}): GebcoGrid {
  const elevations = Float32Array.from({ length: width * height }, (_, i) => -1000 + i * 0.25);
  return {
    bounds: { lonMin: 4.002083333333333, lonMax: 4.002083333333333 + (width - 1) / 240, latMin: 42.5, latMax: 42.5 + (height - 1) / 240 },
    gridWidth: width,
    gridHeight: height,
    elevations,
    elevationRange: { min: elevations[0], max: elevations[elevations.length - 1] },
    metadata: {
      source: 'GEBCO',
      datasetVersion: 'GEBCO_2026',
      resolutionArcsec: 15,
      downloadedAtMs: 1760000000123,
      sourceUrl: GEBCO_DATASET_URL,
      attribution: GEBCO_ATTRIBUTION,
      disclaimer: GEBCO_DISCLAIMER,
      ...overrides,
    },
  };
}

describe('the VGB1 grid file', () => {
  it('writes the header, strings and elevations byte for byte', () => {
    const g = grid(2, 1, { datasetVersion: 'v', source: 'GEBCO', sourceUrl: 'u', attribution: 'é', disclaimer: '' });
    g.elevations.set([1.5, -2]);
    const bytes = encodeGebcoGridFile(g);
    const hex = (from: number, to: number) => Buffer.from(bytes.subarray(from, to)).toString('hex');
    expect(hex(0, 4)).toBe(Buffer.from('VGB1').toString('hex'));
    expect(hex(4, 12)).toBe('0200000001000000');
    const view = new DataView(bytes.buffer, bytes.byteOffset);
    expect([12, 20, 28, 36, 44, 52].map((o) => view.getFloat64(o, true))).toEqual([
      g.bounds.lonMin, g.bounds.lonMax, g.bounds.latMin, g.bounds.latMax, 1760000000123, 15,
    ]);
    // strings: u16 length then UTF-8; "é" is two bytes
    expect(hex(60, 60 + 3 + 7 + 3 + 4 + 2)).toBe('010076' + '050047454243 4f'.replace(/ /g, '') + '010075' + '0200c3a9' + '0000');
    expect(hex(79, 87)).toBe('0000c03f000000c0');
    expect(bytes.length).toBe(87);
  });

  it.each([
    { name: 'a 3 x 4 grid', width: 3, height: 4 },
    { name: 'one row', width: 5, height: 1 },
    { name: 'one column', width: 1, height: 3 },
  ])('round-trips $name', ({ width, height }) => {
    const g = grid(width, height);
    const back = readGebcoGridFile(encodeGebcoGridFile(g), 'patch.gebco');
    expect(back).toMatchObject({
      width, height, lonMin: g.bounds.lonMin, lonMax: g.bounds.lonMax, latMin: g.bounds.latMin, latMax: g.bounds.latMax,
      sourceCrs: 'EPSG:4326', sourceFileName: 'patch.gebco',
    });
    expect(back.elevations).toEqual(g.elevations);
    expect(back.resolutionLonDeg).toBe(width > 1 ? (g.bounds.lonMax - g.bounds.lonMin) / (width - 1) : 0);
    expect(back.resolutionLatDeg).toBe(height > 1 ? (g.bounds.latMax - g.bounds.latMin) / (height - 1) : 0);
  });

  it('encodes only the grid part of a shared array', () => {
    const g = grid(2, 2);
    const big = new Float32Array(10).fill(7);
    g.elevations = big.subarray(3, 7);
    g.elevations.set([1, 2, 3, 4]);
    expect(Array.from(readGebcoGridFile(encodeGebcoGridFile(g), 'x').elevations)).toEqual([1, 2, 3, 4]);
  });

  it('refuses a metadata string over 65535 bytes', () => {
    expect(() => encodeGebcoGridFile(grid(2, 2, { disclaimer: 'x'.repeat(65536) }))).toThrow(
      new GebcoGridFileError('GEBCO metadata string too long to encode (65536 bytes).'),
    );
    expect(() => encodeGebcoGridFile(grid(2, 2, { disclaimer: 'x'.repeat(65535) }))).not.toThrow();
  });

  const good = encodeGebcoGridFile(grid(3, 2));
  const badMagic = good.slice();
  badMagic.set(new TextEncoder().encode('PK\u0003\u0004'), 0);
  const wrongSize = good.slice();
  new DataView(wrongSize.buffer).setInt32(4, 4, true);

  it.each([
    { name: 'a bad magic', bytes: badMagic, error: '"a.gebco" is not a recognized GEBCO dataset cache file (bad magic "PK\u0003\u0004").' },
    { name: 'a missing elevation', bytes: good.slice(0, good.length - 4), error: '"a.gebco" has 20 elevation bytes, expected 24 (3x2).' },
    { name: 'an extra byte', bytes: Uint8Array.from([...good, 0]), error: '"a.gebco" has 25 elevation bytes, expected 24 (3x2).' },
    { name: 'a width that disagrees', bytes: wrongSize, error: '"a.gebco" has 24 elevation bytes, expected 32 (4x2).' },
    { name: 'three bytes', bytes: good.slice(0, 3), error: '"a.gebco" is too short for a GEBCO dataset cache file (3 bytes, its header needs at least 60).' },
    { name: 'a cut header', bytes: good.slice(0, 40), error: '"a.gebco" is too short for a GEBCO dataset cache file (40 bytes, its header needs at least 60).' },
    { name: 'a cut string', bytes: good.slice(0, 70), error: '"a.gebco" is too short for a GEBCO dataset cache file (70 bytes, its header needs at least 72).' },
  ])('refuses $name', ({ bytes, error }) => {
    expect(() => readGebcoGridFile(bytes, 'a.gebco')).toThrow(new GebcoGridFileError(error));
  });

  it('reads from an ArrayBuffer as well as a view into one', () => {
    const padded = new Uint8Array(good.length + 8);
    padded.set(good, 8);
    expect(readGebcoGridFile(padded.subarray(8), 'a').width).toBe(3);
    expect(readGebcoGridFile(good.slice().buffer, 'a').height).toBe(2);
  });
});
