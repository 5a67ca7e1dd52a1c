import { describe, expect, it, vi } from 'vitest';
import { runClickOrder, runDoubleClick, noCallbacks, type ClickPicks, type PointerCallbacks, type ToolModes } from './clickOrder';
import { GestureClassifier } from './gesture';
import { HoverThrottle } from './hoverThrottle';

describe('GestureClassifier', () => {
  // [press x, press time, release x, release time] per click, and what each release is.
  it.each([
    ['5 px within 600 ms is a click', [[0, 0, 5, 100]], ['click']],
    ['7 px is a drag', [[0, 0, 7, 100]], ['drag']],
    ['held 700 ms is a drag', [[0, 0, 0, 700]], ['drag']],
    ['two clicks 350 ms and 4 px apart', [[0, 0, 0, 50], [4, 350, 4, 400]], ['click', 'double']],
    ['a third click starts a new pair', [[0, 0, 0, 50], [0, 150, 0, 200], [0, 300, 0, 350], [0, 400, 0, 450]], ['click', 'double', 'click', 'double']],
    ['too slow for a double', [[0, 0, 0, 50], [0, 400, 0, 460]], ['click', 'click']],
    ['too far for a double', [[0, 0, 0, 50], [6, 100, 6, 150]], ['click', 'click']],
  ] as const)('%s', (_name, clicks, expected) => {
    const g = new GestureClassifier();
    const got = clicks.map(([px, pt, rx, rt]) => {
      g.press(px, 0, pt);
      return g.release(rx, 0, rt, true);
    });
    expect(got).toEqual(expected);
  });

  it('ignores a release without a press and other buttons', () => {
    const g = new GestureClassifier();
    expect(g.release(0, 0, 0, true)).toBeNull();
    g.press(0, 0, 0);
    expect(g.release(0, 0, 10, false)).toBeNull();
    expect(g.release(0, 0, 20, true)).toBeNull();
  });
});

const hit = { hit: { source: 'primary' as const, layerId: 'L', lat: 1, lon: 2, localX: 10, localZ: 20 }, elevation: -42 };

function recording(found: Partial<Record<'disc' | 'poi' | 'model' | 'cast' | 'terrain', boolean>>) {
  const calls: string[] = [];
  const picks: ClickPicks = {
    terrainHit: () => (calls.push('terrain'), found.terrain ? hit : null),
    clusterDisc: () => (calls.push('disc'), !!found.disc),
    poi: () => (calls.push('poi'), found.poi ? 'p1' : null),
    model: () => (calls.push('model'), found.model ? 'm1' : null),
    ctdCast: () => (calls.push('cast'), found.cast ? 'c1' : null),
    placeBoat: (x, z) => calls.push(`boat ${x} ${z}`),
  };
  const cb = noCallbacks();
  for (const key of Object.keys(cb) as (keyof PointerCallbacks)[]) {
    (cb as unknown as Record<string, (...a: unknown[]) => void>)[key] = (...args: unknown[]) => calls.push(`${key}${args.length ? ' ' + JSON.stringify(args) : ''}`);
  }
  return { calls, picks, cb };
}

const modes = (over: Partial<ToolModes> = {}): ToolModes => ({ measurementActive: false, poiToolMode: 'select', modelToolMode: 'select', boatPlaceMode: false, ...over });
const event = (over = {}) => ({ x: 5, y: 6, ctrlKey: false, metaKey: false, shiftKey: false, time: 1000, ...over });

describe('runClickOrder', () => {
  it.each([
    ['a disc stops the order', { disc: true, poi: true }, modes(), ['disc']],
    ['a marker before a model', { poi: true, model: true }, modes(), ['disc', 'poi', 'onPoiMarkerClick ["p1",{"ctrl":false,"shift":false}]']],
    ['falls through to a model', { model: true, cast: true }, modes(), ['disc', 'poi', 'model', 'onModelMarkerClick ["m1"]']],
    ['then to a cast', { cast: true }, modes(), ['disc', 'poi', 'model', 'cast', 'onCtdCastMarkerClick ["c1"]']],
    ['boat placement ahead of adding a point', { terrain: true }, modes({ boatPlaceMode: true, poiToolMode: 'add' }), ['disc', 'poi', 'model', 'cast', 'terrain', 'boat 10 20']],
    ['point add without terrain stops', {}, modes({ poiToolMode: 'add', modelToolMode: 'place' }), ['disc', 'poi', 'model', 'cast', 'terrain']],
    ['model place', { terrain: true }, modes({ modelToolMode: 'place' }), ['disc', 'poi', 'model', 'cast', 'terrain', `onTerrainClickForModel [${JSON.stringify(hit.hit)}]`]],
    ['background callbacks in order', {}, modes(), ['disc', 'poi', 'model', 'cast', 'onPoiBackgroundClick', 'onModelBackgroundClick', 'onCtdCastBackgroundClick']],
    ['measuring takes the terrain only', { terrain: true, poi: true }, modes({ measurementActive: true }), ['terrain', 'onTerrainClickForMeasurement [{"layerId":"L","lat":1,"lon":2,"elevation":-42,"localX":10,"localZ":20}]']],
  ])('%s', (_name, found, m, expected) => {
    const r = recording(found);
    runClickOrder(event(), m, r.picks, r.cb);
    expect(r.calls).toEqual(expected);
  });

  it('reports Meta as Ctrl, and the disc time for the double-click guard', () => {
    const r = recording({ poi: true });
    runClickOrder(event({ metaKey: true, shiftKey: true }), modes(), r.picks, r.cb);
    expect(r.calls.at(-1)).toBe('onPoiMarkerClick ["p1",{"ctrl":true,"shift":true}]');
    expect(runClickOrder(event({ time: 777 }), modes(), recording({ disc: true }).picks, noCallbacks())).toBe(777);
  });
});

describe('runDoubleClick', () => {
  const actions = (marker: boolean, pivot: boolean, lastDiscClickAt = -Infinity) => ({
    lastDiscClickAt,
    markerDoubleClick: vi.fn(() => marker),
    pivot: vi.fn(() => pivot),
  });
  it('does nothing more within 400 ms of a disc click', () => {
    const a = actions(true, true, 700);
    expect(runDoubleClick(1000, modes(), a, noCallbacks())).toBe(true);
    expect(a.markerDoubleClick).not.toHaveBeenCalled();
  });
  it('finishes a measurement without adding a point', () => {
    const r = recording({ terrain: true });
    expect(runDoubleClick(1000, modes({ measurementActive: true }), actions(true, true), r.cb)).toBe(true);
    expect(r.calls).toEqual(['onMeasurementFinish']);
  });
  it('focuses a marker, else pivots, else lets the click order run', () => {
    const a = actions(false, true);
    expect(runDoubleClick(1000, modes(), a, noCallbacks())).toBe(true);
    expect(a.pivot).toHaveBeenCalled();
    expect(runDoubleClick(1000, modes(), actions(false, false), noCallbacks())).toBe(false);
  });
});

describe('HoverThrottle', () => {
  function clock() {
    let now = 0;
    const timers = new Map<number, { at: number; fn: () => void }>();
    let next = 1;
    return {
      now: () => now,
      setTimer: (fn: () => void, ms: number) => (timers.set(next, { at: now + ms, fn }), next++),
      clearTimer: (h: unknown) => timers.delete(h as number),
      advance(to: number) {
        now = to;
        for (const [h, t] of [...timers]) if (t.at <= now) (timers.delete(h), t.fn());
      },
      pending: () => timers.size,
    };
  }

  it('picks at once, then the last dropped move once at the end of its window', () => {
    const c = clock();
    const picks: [string, number][] = [];
    const t = new HoverThrottle<string>((e) => picks.push([e, c.now()]), c);
    t.move('a');
    c.advance(10);
    t.move('b');
    c.advance(30);
    t.move('c');
    c.advance(40);
    expect(picks).toEqual([['a', 0], ['c', 40]]);
    // The trailing pick opened a new window.
    c.advance(60);
    t.move('d');
    c.advance(79);
    expect(picks).toHaveLength(2);
    c.advance(80);
    expect(picks.at(-1)).toEqual(['d', 80]);
  });

  it('drops a waiting pick when cancelled', () => {
    const c = clock();
    const pick = vi.fn();
    const t = new HoverThrottle<string>(pick, c);
    t.move('a');
    c.advance(5);
    t.move('b');
    t.cancel();
    c.advance(100);
    expect(pick).toHaveBeenCalledTimes(1);
    expect(c.pending()).toBe(0);
  });
});
