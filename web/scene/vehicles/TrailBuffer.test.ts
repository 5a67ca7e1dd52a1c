import { describe, expect, it } from 'vitest';
import { TrailBuffer } from './TrailBuffer';

const p = (x: number) => ({ x, y: 0, z: 0 });
const xs = (t: TrailBuffer) => t.lesTroncons().map((run) => run.map((q) => q.x));

describe('TrailBuffer', () => {
  it('drops the oldest point past capacity and the first run once it empties', () => {
    const t = new TrailBuffer(500);
    t.ajouter(p(0));
    t.couper();
    for (let i = 1; i <= 499; i++) t.ajouter(p(i));
    expect(xs(t).map((run) => run.length)).toEqual([1, 499]);
    t.ajouter(p(500));
    expect(t.nombreDePoints).toBe(500);
    expect(xs(t)).toHaveLength(1);
    expect(t.points()[0].x).toBe(1);
    expect(t.dernier()?.x).toBe(500);
  });

  it('starts a new run after a cut and never on an empty trail', () => {
    const t = new TrailBuffer(10);
    t.couper();
    t.ajouter(p(1));
    t.ajouter(p(2));
    t.couper();
    t.ajouter(p(3));
    expect(xs(t)).toEqual([[1, 2], [3]]);
    expect(t.points().map((q) => q.x)).toEqual([1, 2, 3]);
    t.vider();
    expect([t.nombreDePoints, t.dernier(), t.points().length]).toEqual([0, null, 0]);
  });
});
