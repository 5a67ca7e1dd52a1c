import { describe, expect, it } from 'vitest';
import type { VehicleState } from '../vehicleState';
import {
  freeBand,
  ghostMarker,
  hoveredVehicle,
  labelGap,
  labelLeft,
  leaderLine,
  markerRect,
  placeLabels,
  vehicleMarker,
  type HitTarget,
  type LabelInput,
  type Rect,
} from './labelPlacement';
import { labelDetail, lostLine } from './labelTexts';

describe('the markers', () => {
  it.each([
    ['vessel', 9.6, { size: 20, halo: false }],
    ['vessel', 10, null],
    ['rov', 3, { size: 20, halo: false }],
    ['rov', 40, { size: 20, halo: false }],
    ['rov', 41.4, { size: 49, halo: true }],
    ['rov', 200, { size: 104, halo: true }],
  ] as const)('a %s of %s px on screen gets %o', (type, size, marker) => {
    expect(vehicleMarker(type, size)).toEqual(marker);
  });

  it('gives ghosts the small drawing under the same rule', () => {
    expect([ghostMarker('rov', 200), ghostMarker('vessel', 4), ghostMarker('vessel', 30)]).toEqual([
      { size: 18, halo: false },
      { size: 18, halo: false },
      null,
    ]);
  });
});

const label = (x: number, y: number, width = 60, height = 16, radius = 10): LabelInput => ({ x, y, width, height, radius });

describe('placing the labels', () => {
  const band = freeBand(1000, 100, -20);

  it('keeps the band clear of the panels and the margins, a negative width counting as none', () => {
    expect(band).toEqual({ start: 108, end: 992 });
  });

  it.each([
    ['right of its point', 500, 60, 515],
    ['left of its point near the band end', 950, 60, 950 - 15 - 60],
    ['centred in a band narrower than the label', 500, 900, 108 + (884 - 900) / 2],
    ['clamped into the band when neither side fits', 150, 800, 150 + 15],
    ['clamped at the band end', 960, 860, 992 - 860],
  ])('puts a label %s', (_name, x, width, left) => {
    expect(labelLeft(x, labelGap(10), width, band)).toBeCloseTo(left, 6);
  });

  it('lifts a label 9 px above its point and widens the gap for a large marker', () => {
    const [rect] = placeLabels([label(300, 200, 60, 16, 40)], [], band);
    expect(rect).toEqual({ left: 345, top: 191, width: 60, height: 16 });
  });

  it('leaves the lower of two labels on one point and pushes the other just above it', () => {
    const [first, second] = placeLabels([label(300, 200), label(300, 200)], [markerRect(300, 200, 20), markerRect(300, 200, 20)], band);
    expect(first).toEqual({ left: 315, top: 191, width: 60, height: 16 });
    expect(second).toEqual({ left: 315, top: 191 - 4 - 16, width: 60, height: 16 });
  });

  it('takes the labels from the lowest upwards, whatever their order', () => {
    const [upper, lower] = placeLabels([label(300, 195), label(300, 200)], [], band);
    expect(lower.top).toBe(191);
    expect(upper.top).toBe(191 - 20);
  });

  it('moves a label above a ghost marker it would cover', () => {
    const ghost = markerRect(330, 195, 18);
    const [rect] = placeLabels([label(300, 200)], [ghost], band);
    expect(rect.top).toBe(Math.round(ghost.top - 4 - 16));
  });

  it('lets a label touch an obstacle within the half pixel of vertical tolerance', () => {
    const below: Rect = { left: 315, top: 191 + 16 + 3.5, width: 60, height: 16 };
    expect(placeLabels([label(300, 200)], [below], band)[0].top).toBe(191);
  });

  it('gives up on a label after 64 passes, and stacks a pile of 65 on one point', () => {
    // Obstacles listed from the top down make each pass climb one step only.
    const tower: Rect[] = Array.from({ length: 80 }, (_, i) => ({ left: 300, top: 180 - (79 - i) * 20, width: 60, height: 16 }));
    const [rect] = placeLabels([label(300, 200)], tower, band);
    expect(rect.top).toBe(180 - 63 * 20 - 20);

    const pile = placeLabels(Array.from({ length: 65 }, () => label(300, 200)), [], band);
    expect(new Set(pile.map((r) => r.top)).size).toBe(65);
    expect(Math.min(...pile.map((r) => r.top))).toBe(191 - 64 * 20);
  });
});

describe('the leader line', () => {
  const rect = (left: number, top: number): Rect => ({ left, top, width: 60, height: 16 });

  it('hides within max(gap + 3, r + 2) of the vehicle and shows beyond', () => {
    // A label straight above the point: its nearest point is its bottom edge.
    expect(leaderLine(100, 100, 10, 15, rect(80, 100 - 18 - 16))).toBeNull();
    expect(leaderLine(100, 100, 10, 15, rect(80, 100 - 19 - 16))).toEqual({ x1: 100, y1: 90, x2: 100, y2: 81 });
    expect(leaderLine(100, 100, 40, 45, rect(80, 100 - 48 - 16))).toBeNull();
  });

  it('starts on the marker edge towards the nearest corner', () => {
    const line = leaderLine(0, 0, 10, 15, rect(30, -56))!;
    expect(line.x2).toBe(30);
    expect(line.y2).toBe(-40);
    expect([line.x1, line.y1].map((v) => Math.round(v * 10) / 10)).toEqual([6, -8]);
  });
});

describe('the hovered vehicle', () => {
  const targets: HitTarget[] = [
    { id: 'a', x: 100, y: 100, radius: 10, hasMarker: true, rect: { left: 115, top: 91, width: 60, height: 16 } },
    { id: 'b', x: 110, y: 100, radius: 10, hasMarker: true, rect: { left: 125, top: 71, width: 60, height: 16 } },
    { id: 'c', x: 400, y: 400, radius: 5, hasMarker: false, rect: { left: 415, top: 391, width: 60, height: 16 } },
  ];
  it.each([
    ['the nearer of two overlapping circles', 107, 100, 'b'],
    ['the nearer of two overlapping circles, the other way', 103, 100, 'a'],
    ['a label rectangle outside every circle', 160, 78, 'b'],
    ['a circle of at least 12 px without a marker', 411, 400, 'c'],
    ['nothing', 300, 300, null],
  ])('picks %s', (_name, x, y, id) => {
    expect(hoveredVehicle(x, y, targets)).toBe(id);
  });
});

describe('the label texts', () => {
  const state: VehicleState = {
    vehicleId: 'r', timestamp: 0, lat: 43, lon: 5, depth: 12.34, hasDepth: true, headingDeg: 87.6, pitchDeg: -3.4, rollDeg: null, speedKn: 1.26, source: 'PVLM',
  };
  it.each([
    ['an ROV', state, 'rov', { depth: { text: '12.3 m' }, heading: '88°', speed: '1.3 kn', attitude: 'Pitch -3° · Roll —' }],
    [
      'an ROV without depth or speed',
      { ...state, hasDepth: false, depth: 0, speedKn: null, pitchDeg: null },
      'rov',
      { depth: { text: '—', title: 'No depth sentence (DPT or PVLM)' }, heading: '88°', speed: '— kn', attitude: 'Pitch — · Roll —' },
    ],
    ['a vessel without attitude', { ...state, pitchDeg: null }, 'vessel', { depth: null, heading: '88°', speed: '1.3 kn', attitude: null }],
    ['a vessel with a roll', { ...state, pitchDeg: null, rollDeg: 2.5 }, 'vessel', { depth: null, heading: '88°', speed: '1.3 kn', attitude: 'Pitch — · Roll 3°' }],
    ['a heading just short of north', { ...state, headingDeg: 359.6 }, 'rov', { depth: { text: '12.3 m' }, heading: '0°', speed: '1.3 kn', attitude: 'Pitch -3° · Roll —' }],
  ] as const)('reads %s', (_name, s, type, detail) => {
    expect(labelDetail(s, type)).toEqual(detail);
  });

  it('adds the lost line only past 5 s', () => {
    expect([lostLine(5000), lostLine(6000)]).toEqual([null, 'No fix · 6 s']);
  });
});
