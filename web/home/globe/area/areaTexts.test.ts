import { describe, expect, it } from 'vitest';
import { validateGebcoSelection } from '../../../terrain';
import { cellSizeMeters, latitudeRange, legendText, longitudeRange, nearLimitText, readTypedBounds, refusalText, terrainName } from './areaTexts';

const typed = (north: string, south: string, west: string, east: string) => readTypedBounds({ north, south, west, east });
const box = (latMin: number, latMax: number, lonMin: number, lonMax: number) => ({ latMin, latMax, lonMin, lonMax });
// About 150 km on a side at the equator: under the side limit, over the area limit.
const deg150km = 150 / 111.32;

describe('typed bounds', () => {
  it.each([
    ['an empty field: neither error nor bounds', ['', '1', '2', '3'], null, null],
    ['not a number', ['north', '1', '2', '3'], 'Enter numeric coordinates.', null],
    ['south below -90 first', ['10', '-91', '500', '3'], 'Latitude must be between -90 and 90.', null],
    ['north above 90', ['91', '1', '2', '3'], 'Latitude must be between -90 and 90.', null],
    ['west below -180', ['10', '1', '-181', '3'], 'Longitude must be between -180 and 180.', null],
    ['north 10, south 20', ['10', '20', '2', '3'], 'North must be greater than South.', null],
    ['east not greater than west', ['10', '1', '3', '3'], 'East must be greater than West.', null],
    ['decimal commas', ['12,5', '-1,25', '−3', '4.75'], null, box(-1.25, 12.5, -3, 4.75)],
  ] as const)('%s', (_, [n, s, w, e], error, bounds) => {
    expect(typed(n, s, w, e)).toEqual({ error, bounds });
  });
});

describe('refusal text', () => {
  it.each([
    ['150 × 150 km exceeds the area', box(0, deg150km, 0, deg150km), /^Too large: keep it under 20,000 km²/],
    ['a side over 200 km', box(0, 0.1, 0, 2), /^Too large: keep it /],
    ['corners not distinct', box(10, 10, 5, 6), 'Draw a rectangle with two distinct corners.'],
    ['85° latitude', box(84.9, 85, 5, 5.1), 'Too close to a pole: stay between 80° S and 80° N.'],
    ['not finite', box(NaN, 1, 2, 3), 'These coordinates are not valid.'],
    ['accepted', box(29.94, 29.96, -28.66, -28.64), null],
  ])('%s', (_, bounds, expected) => {
    const text = refusalText(bounds, validateGebcoSelection(bounds));
    if (expected instanceof RegExp) expect(text).toMatch(expected);
    else expect(text).toBe(expected);
  });
});

describe('legend', () => {
  it.each([
    [0, 460],
    [60, 350],
    [78, 280],
    [89.5, 230],
  ])('the mean 15″ cell at %s° is about %s m, to 10 m (never under 100 m: the north-south side alone is 464 m)', (lat, metres) => {
    expect(cellSizeMeters(lat)).toBe(metres);
  });

  it('groups large sizes and gives small ones one decimal', () => {
    const big = box(0, 1, 0, 1);
    expect(legendText(big, validateGebcoSelection(big))).toBe('111 × 111 km · 12,308 km² · 15″ cells, about 460 m');
    const small = box(29.94, 29.96, -28.66, -28.64);
    expect(legendText(small, validateGebcoSelection(small))).toMatch(/^1\.9 × 2\.2 km · 4\.\d km² · 15″ cells, about 430 m$/);
  });

  it('warns near the cell limit only above 0.8 of it, which the km limits keep out of reach', () => {
    const widest = box(79, 80, 0, 5.1);
    const check = validateGebcoSelection(widest);
    expect(nearLimitText(check)).toBeNull();
    expect(nearLimitText({ ok: true, widthKm: 1, heightKm: 1, areaKm2: 1, lonSamples: 1000, latSamples: 801, cellCount: 801_000 })).toBe(
      'Grid 1000 × 801, near the 1,000,000-cell limit',
    );
    expect(nearLimitText({ ok: true, widthKm: 1, heightKm: 1, areaKm2: 1, lonSamples: 1000, latSamples: 800, cellCount: 800_000 })).toBeNull();
  });
});

describe('display', () => {
  it('writes absolute degrees with hemispheres, -0 as 0', () => {
    expect(latitudeRange(box(-0, 12.3456, 0, 1))).toBe('0.000° N – 12.346° N');
    expect(longitudeRange(box(0, 1, -28.66, -28.64))).toBe('28.660° W – 28.640° W');
  });

  it('names the terrain after the midpoints', () => {
    expect(terrainName(box(29.94, 29.96, -28.66, -28.64))).toBe('GEBCO 29.95, -28.65');
  });
});
