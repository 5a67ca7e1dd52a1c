import { describe, expect, it } from 'vitest';
import { flattenVectorFeatures } from './flattenVectorFeatures';
import { placeTooltip } from './tooltipPlacement';
import type { VectorFeature } from './types';

// One scene metre per 0.001 degree, and a seabed that rises 1 m per metre eastwards,
// with no terrain west of x = 0.
const toSceneXZ = (lon: number, lat: number): [number, number] | null => (lon < -90 ? null : [(lon - 5) * 1000, -(lat - 43) * 1000]);
const heightAt = (x: number) => (x < 0 ? null : -40 + x);

const feature = (geometry: VectorFeature['geometry']): VectorFeature => ({ geometry, properties: {} });

describe('flattenVectorFeatures', () => {
  it.each([
    ['a point', feature({ type: 'Point', coordinates: [5.002, 43] }), [[[5.002, 43, -37.5]]]],
    [
      'a multipoint, one list per point',
      feature({ type: 'MultiPoint', coordinates: [[5.001, 43], [5.003, 43]] }),
      [[[5.001, 43, -38.5]], [[5.003, 43, -36.5]]],
    ],
    ['a line', feature({ type: 'LineString', coordinates: [[5, 43], [5.01, 43]] }), [[[5, 43, -39.5], [5.01, 43, -29.5]]]],
    [
      'a polygon with a hole, both rings',
      feature({
        type: 'Polygon',
        coordinates: [
          [[5, 43], [5.004, 43], [5, 43.004], [5, 43]],
          [[5.001, 43.001], [5.002, 43.001], [5.001, 43.002], [5.001, 43.001]],
        ],
      }),
      [
        [[5, 43, -39.5], [5.004, 43, -35.5], [5, 43.004, -39.5], [5, 43, -39.5]],
        [[5.001, 43.001, -38.5], [5.002, 43.001, -37.5], [5.001, 43.002, -38.5], [5.001, 43.001, -38.5]],
      ],
    ],
    [
      'a multipolygon, every ring of every polygon',
      feature({ type: 'MultiPolygon', coordinates: [[[[5, 43], [5.001, 43], [5, 43]]], [[[5.002, 43], [5.003, 43], [5.002, 43]]]] }),
      [
        [[5, 43, -39.5], [5.001, 43, -38.5], [5, 43, -39.5]],
        [[5.002, 43, -37.5], [5.003, 43, -36.5], [5.002, 43, -37.5]],
      ],
    ],
    ['off the terrain: lifted from 0', feature({ type: 'Point', coordinates: [4.99, 43] }), [[[4.99, 43, 0.5]]]],
    ['a point the frame cannot place: read at 0, 0', feature({ type: 'Point', coordinates: [-100, 43] }), [[[-100, 43, -39.5]]]],
  ])('%s', (_, f, expected) => {
    const parts = flattenVectorFeatures([f], 'point', toSceneXZ, heightAt);
    expect(parts.map((p) => p.featureIndex)).toEqual(expected.map(() => 0));
    parts.forEach((part, i) => {
      expect(part.points.length).toBe(expected[i].length);
      part.points.forEach((p, j) => {
        expect([p.lon, p.lat]).toEqual(expected[i][j].slice(0, 2));
        expect(p.elevation).toBeCloseTo(expected[i][j][2], 9);
      });
    });
  });

  it('numbers parts by their feature', () => {
    const parts = flattenVectorFeatures(
      [feature({ type: 'Point', coordinates: [5, 43] }), feature({ type: 'MultiLineString', coordinates: [[[5, 43], [5.001, 43]], [[5.002, 43], [5.003, 43]]] })],
      'polyline',
      toSceneXZ,
      heightAt,
    );
    expect(parts.map((p) => p.featureIndex)).toEqual([0, 1, 1]);
  });
});

describe('placeTooltip', () => {
  const win = { width: 1000, height: 800 };
  const box = { width: 200, height: 100 };
  it.each([
    ['in the open: below right of the pointer', { x: 100, y: 100 }, { left: 116, top: 116 }],
    ['just fits before the right margin', { x: 776, y: 100 }, { left: 792, top: 116 }],
    ['near the right edge: left of the pointer', { x: 777, y: 100 }, { left: 561, top: 116 }],
    ['near the bottom edge: above the pointer', { x: 100, y: 700 }, { left: 116, top: 584 }],
    ['near both: above left', { x: 990, y: 790 }, { left: 774, top: 674 }],
  ])('%s', (_, pointer, expected) => {
    expect(placeTooltip(pointer, box, win)).toEqual(expected);
  });

  it('a box wider than the room on both sides stays 8 px from the left', () => {
    expect(placeTooltip({ x: 100, y: 100 }, { width: 990, height: 10 }, win).left).toBe(8);
  });
});
