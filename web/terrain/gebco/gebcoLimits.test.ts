import { describe, expect, it } from 'vitest';
// the native command's own windows for these rectangles (tests/fixtures/terrain/gebco/make_cell_index_cases.sh)
import nativeWindows from '../../../tests/fixtures/terrain/gebco/cell_index_cases.json';
import {
  estimateGebcoCells,
  gebcoCellIndex,
  gebcoCellMeters,
  gebcoSelectionSizeKm,
  GEBCO_LIMITS_TEXT,
  squareBoundsAround,
  validateGebcoSelection,
} from './gebcoLimits';

const box = (lonMin: number, latMin: number, lonMax: number, latMax: number) => ({ lonMin, latMin, lonMax, latMax });

describe('GEBCO selection limits', () => {
  it('builds the limits text from the limits', () => {
    expect(GEBCO_LIMITS_TEXT).toBe('under 20,000 km² (about 140 × 140 km), with no side over 200 km');
  });

  it.each([
    { name: 'NaN', bounds: box(NaN, 0, 1, 1), reason: 'Selection bounds are invalid.' },
    { name: 'infinite', bounds: box(0, 0, Infinity, 1), reason: 'Selection bounds are invalid.' },
    { name: 'equal latitudes', bounds: box(0, 1, 1, 1), reason: 'Selection is degenerate -- draw a rectangle with two distinct corners.' },
    { name: 'reversed longitudes', bounds: box(1, 0, 0, 1), reason: 'Selection is degenerate -- draw a rectangle with two distinct corners.' },
    { name: 'beyond 80 N', bounds: box(0, 79.9, 0.1, 80.01), reason: 'Selection extends beyond 80° latitude, which is not supported.' },
    { name: 'beyond 80 S', bounds: box(0, -80.5, 0.1, -79.9), reason: 'Selection extends beyond 80° latitude, which is not supported.' },
  ])('refuses $name without a size', ({ bounds, reason }) => {
    expect(validateGebcoSelection(bounds)).toEqual({ ok: false, reason, size: null });
  });

  it('refuses 2 x 0.1 degrees at the equator for its width, with the line break', () => {
    const check = validateGebcoSelection(box(0, 0, 2, 0.1));
    expect(check.ok).toBe(false);
    if (check.ok) return;
    expect(check.reason).toBe(
      'Selected area is too large (223 × 11 km).\nKeep it under 20,000 km² (about 140 × 140 km), with no side over 200 km.',
    );
    expect(check.size?.lonSamples).toBe(481);
  });

  it('refuses an area over 20,000 km2 with grouping', () => {
    // about 150 x 150 km at 45 N: each side is under 200 km but the area is not
    const check = validateGebcoSelection(squareBoundsAround(10, 45, 150));
    expect(check.ok).toBe(false);
    if (check.ok) return;
    // the corners are placed in a frame at the centre, so the mid-line sides come out a little short of 150 km
    expect(check.reason).toMatch(
      /^Selected area is too large \(22,4\d\d km²\)\.\nKeep it under 20,000 km² \(about 140 × 140 km\), with no side over 200 km\.$/,
    );
  });

  it.each([
    { name: '0.1 x 0.1 degrees at the equator', bounds: box(0, 0, 0.1, 0.1) },
    { name: 'corners at 80 N', bounds: box(0, 79.9, 0.1, 80) },
  ])('admits $name', ({ bounds }) => {
    const check = validateGebcoSelection(bounds);
    expect(check.ok).toBe(true);
    if (!check.ok) return;
    expect(check.cellCount).toBe(check.lonSamples * check.latSamples);
  });
});

describe('the cell estimate', () => {
  it.each([
    { name: 'inside one cell', bounds: box(0.001, 0.001, 0.002, 0.002), want: [1, 1] },
    { name: '0.1 degrees square', bounds: box(0, 0, 0.1, 0.1), want: [25, 25] },
    { name: 'clamped at the edges', bounds: box(-180, -90, 180, 90), want: [86400, 43200] },
    { name: 'one cell edge exactly', bounds: box(0, 0, 1 / 240, 1 / 240), want: [2, 2] },
  ])('$name', ({ bounds, want }) => {
    const got = estimateGebcoCells(bounds);
    expect([got.lonSamples, got.latSamples]).toEqual(want);
  });
});

describe('the cell indices against the native command', () => {
  it.each(nativeWindows)('($latMin, $lonMin) to ($latMax, $lonMax)', (w) => {
    expect([
      gebcoCellIndex(w.latMin, 90, 43200), gebcoCellIndex(w.latMax, 90, 43200),
      gebcoCellIndex(w.lonMin, 180, 86400), gebcoCellIndex(w.lonMax, 180, 86400),
    ]).toEqual([w.r0, w.r1, w.c0, w.c1]);
    expect(estimateGebcoCells(w)).toEqual({
      lonSamples: w.c1 - w.c0 + 1, latSamples: w.r1 - w.r0 + 1, cellCount: (w.c1 - w.c0 + 1) * (w.r1 - w.r0 + 1),
    });
  });
});

describe('GEBCO geometry', () => {
  it('measures sizes as distances in a local frame', () => {
    const size = gebcoSelectionSizeKm(box(0, 0, 1, 1));
    expect(size.widthKm).toBeCloseTo(111.32, 1);
    expect(size.heightKm).toBeCloseTo(110.57, 1);
    expect(size.areaKm2).toBeCloseTo(size.widthKm * size.heightKm, 9);
  });

  it('puts a square of the given side around a point', () => {
    const b = squareBoundsAround(5, 43, 140);
    const size = gebcoSelectionSizeKm(b);
    expect(size.widthKm).toBeCloseTo(140, 0);
    expect(size.heightKm).toBeCloseTo(140, 0);
    expect((b.latMin + b.latMax) / 2).toBeCloseTo(43, 1);
  });

  it.each([
    { lat: 0, lon: 463.8333 },
    { lat: 60, lon: 231.9167 },
  ])('gives cell metres at $lat', ({ lat, lon }) => {
    const got = gebcoCellMeters(lat);
    expect(got.lonMeters).toBeCloseTo(lon, 3);
    expect(got.latMeters).toBeCloseTo(463.8333, 3);
  });
});
