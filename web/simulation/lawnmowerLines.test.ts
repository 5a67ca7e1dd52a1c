import { describe, expect, it } from 'vitest';
import { lawnmowerLines, MAX_LAWNMOWER_LINES, type LawnmowerGrid } from './lawnmowerLines';

const grid = (over: Partial<LawnmowerGrid> = {}): LawnmowerGrid => ({
  centreX: 10,
  centreZ: -20,
  largeur: 200,
  longueur: 300,
  espacement: 40,
  orientation: 0,
  ...over,
});
const round = (v: number) => Math.round(v * 1e6) / 1e6 + 0;

describe('lawnmowerLines', () => {
  it('lays the default grid as six lines running north and south from the western edge', () => {
    const points = lawnmowerLines(grid()).map((p) => ({ nom: p.nom, x: round(p.x), z: round(p.z) }));
    expect(points.slice(0, 4)).toEqual([
      { nom: 'Line 1 start', x: -90, z: 130 },
      { nom: 'Line 1 end', x: -90, z: -170 },
      { nom: 'Line 2 start', x: -50, z: -170 },
      { nom: 'Line 2 end', x: -50, z: 130 },
    ]);
    expect(points).toHaveLength(12);
    expect(points[11]).toEqual({ nom: 'Line 6 end', x: 110, z: 130 });
  });

  it('turns the lines with the orientation', () => {
    const [start, end] = lawnmowerLines(grid({ orientation: 90, largeur: 0 }));
    expect([round(start.x), round(start.z), round(end.x), round(end.z)]).toEqual([-140, -20, 160, -20]);
  });

  it.each([
    { name: 'width 0: one line through the centre', over: { largeur: 0 }, lines: 1 },
    { name: 'width 120 at 40', over: { largeur: 120 }, lines: 4 },
    { name: 'a quotient short of 30 by rounding only', over: { largeur: 4.35 * 100, espacement: 14.5 }, lines: 31 },
    { name: 'spacing 0 counts as 1 m', over: { largeur: 3, espacement: 0 }, lines: 4 },
    { name: 'a negative width', over: { largeur: -50 }, lines: 1 },
    { name: 'a huge width, capped', over: { largeur: 1e12 }, lines: MAX_LAWNMOWER_LINES },
    { name: 'an infinite width, at its default', over: { largeur: Infinity }, lines: 6 },
    { name: 'a width that is not a number, at its default', over: { largeur: '80' as unknown as number }, lines: 6 },
    { name: 'a spacing that is NaN, at its default', over: { largeur: 80, espacement: Number.NaN }, lines: 3 },
  ])('$name gives $lines lines', ({ over, lines }) => {
    const points = lawnmowerLines(grid(over));
    expect(points).toHaveLength(2 * lines);
    for (const p of points) expect(Number.isFinite(p.x) && Number.isFinite(p.z)).toBe(true);
  });

  it('keeps a capped grid centred and its coordinates finite for a huge length or heading', () => {
    const points = lawnmowerLines(grid({ largeur: 1e12, longueur: Number.NaN, orientation: -Infinity }));
    const xs = points.map((p) => p.x);
    expect(round((Math.min(...xs) + Math.max(...xs)) / 2)).toBe(10);
    expect(round(Math.abs(points[0].z - points[1].z))).toBe(300);
  });
});
