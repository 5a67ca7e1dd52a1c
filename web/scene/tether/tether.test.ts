import { describe, expect, it } from 'vitest';
import { MAX_CORRIDOR_PAIRS, stripDrawCount, stripIndex } from './corridorStrip';
import { SurveyCorridor } from './SurveyCorridor';
import { cageShown, tetherPoints, tetherSag } from './tetherCurve';
import { TetherLine } from './TetherLine';

describe('tether curve', () => {
  const anchor = { x: 0, y: -100, z: 0 };
  const vehicle = { x: 30, y: -100, z: 0 };

  it.each([
    ['50 m over 30 m', 50, 1, 7],
    ['taut', 20, 1, 0],
    ['long slack, capped at half the chord', 500, 1, 15],
    ['exaggerated', 50, 3, 21],
  ])('sag: %s', (_, length, e, sag) => expect(tetherSag(anchor, vehicle, length, e)).toBeCloseTo(sag, 9));

  it('hangs 3.5 m low at its middle and runs from anchor to vehicle in drawn heights', () => {
    const p = tetherPoints(anchor, vehicle, 50, 1);
    expect(p.length).toBe(75);
    expect([p[0], p[1], p[2]]).toEqual([0, -100, 0]);
    expect([p[72], p[73]]).toEqual([30, -100]);
    expect(p[12 * 3]).toBeCloseTo(15, 5);
    expect(p[12 * 3 + 1]).toBeCloseTo(-103.5, 5);
    expect(tetherPoints(anchor, vehicle, 20, 2)[1]).toBe(-200);
  });

  it.each([
    [-0.4, false],
    [-0.5, false],
    [-0.6, true],
  ])('cage for an anchor at %s m: %s', (y, shown) => {
    expect(cageShown({ x: 0, y, z: 0 })).toBe(shown);
    const line = new TetherLine();
    line.poser({ x: 5, y, z: 7 }, vehicle, 50, 2);
    expect([line.cage.visible, line.riser.visible, line.group.visible]).toEqual([shown, shown, true]);
    if (shown) expect(line.cage.position.toArray()).toEqual([5, y * 2, 7]);
    line.cacher();
    expect(line.group.visible).toBe(false);
    line.dispose();
  });
});

describe('corridor strip', () => {
  it('joins each pair to the next with two triangles', () => {
    expect(Array.from(stripIndex(3))).toEqual([0, 1, 2, 1, 3, 2, 2, 3, 4, 3, 5, 4]);
    expect([stripDrawCount(0), stripDrawCount(1), stripDrawCount(2), stripDrawCount(6000)]).toEqual([0, 0, 6, 35994]);
  });

  it('draws nothing before two pairs, then a growing range of its one buffer', () => {
    const c = new SurveyCorridor();
    const positions = c.mesh.geometry.getAttribute('position');
    expect(c.vide()).toBe(true);
    expect(c.dernier()).toBeNull();
    c.ajouter({ x: -2, y: -50, z: 0 }, { x: 2, y: -50, z: 0 }, 2);
    expect(c.mesh.geometry.drawRange.count).toBe(0);
    c.ajouter({ x: -2, y: -51, z: 3 }, { x: 4, y: -51, z: 3 }, 2);
    expect(c.mesh.geometry.drawRange.count).toBe(6);
    expect(c.dernier()).toEqual({ x: 1, z: 3 });
    expect(c.mesh.geometry.getAttribute('position')).toBe(positions);
    expect(positions.getY(3)).toBe(-102);
    c.reconstruire(1);
    expect(positions.getY(3)).toBe(-51);
    c.effacer();
    expect([c.vide(), c.mesh.geometry.drawRange.count]).toEqual([true, 0]);
    c.dispose();
  });

  it('keeps the newest 6000 pairs', () => {
    const c = new SurveyCorridor();
    for (let i = 0; i < MAX_CORRIDOR_PAIRS + 5; i++) c.ajouter({ x: i, y: -10, z: 0 }, { x: i, y: -10, z: 2 }, 1);
    expect(c.count).toBe(MAX_CORRIDOR_PAIRS);
    expect(c.mesh.geometry.drawRange.count).toBe((MAX_CORRIDOR_PAIRS - 1) * 6);
    const positions = c.mesh.geometry.getAttribute('position');
    expect(positions.getX(0)).toBe(5);
    expect(positions.getX(2 * MAX_CORRIDOR_PAIRS - 1)).toBe(MAX_CORRIDOR_PAIRS + 4);
    expect(c.dernier()).toEqual({ x: MAX_CORRIDOR_PAIRS + 4, z: 1 });
    c.dispose();
  });
});
