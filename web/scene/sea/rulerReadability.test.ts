import { describe, expect, it } from 'vitest';
import { chooseCorner, labelPriority, orderCorners, placeSide, type ScreenBox, type ScreenPoint } from './rulerReadability';

const zone = { g: 0, d: 800, haut: 0, bas: 600 };
const size = { w: 50, h: 20 };
/** A spine of n ticks at screen x, 40 px apart from y0 down. */
const spine = (x: number, n: number, y0 = 100): ScreenPoint[] => Array.from({ length: n }, (_, i) => ({ x, y: y0 + 40 * i, hidden: false }));
const sizes = (n: number) => Array.from({ length: n }, () => size);

describe('label priority', () => {
  it.each([
    [0, []],
    [1, [0]],
    [2, [1, 0]],
    [5, [4, 0, 1, 2, 3]],
  ])('%i ticks', (n, order) => expect(labelPriority(n)).toEqual(order));
});

describe('placeSide', () => {
  it('puts boxes 11 px from the point and keeps them inside the zone', () => {
    // 61 px from the left edge: 11 + 50 fits exactly on the left.
    expect(placeSide(spine(61, 3), sizes(3), zone, -1).shown).toEqual([true, true, true]);
    expect(placeSide(spine(60, 3), sizes(3), zone, -1).shown).toEqual([false, false, false]);
    expect(placeSide(spine(739, 3), sizes(3), zone, 1).shown).toEqual([true, true, true]);
  });

  it('skips labels within 2 px of one shown, the bottom and surface first', () => {
    // Ticks 21 px apart: 20 px boxes leave 1 px, so every other one goes.
    const points = Array.from({ length: 5 }, (_, i) => ({ x: 400, y: 100 + 21 * i, hidden: false }));
    const placed = placeSide(points, sizes(5), zone, -1);
    expect(placed.shown).toEqual([true, false, true, false, true]);
    expect(placed.keyShown).toBe(2);
    expect(placed.score).toBe(2003);
  });

  it('never shows a label of a hidden point', () => {
    const points = spine(400, 3);
    points[2].hidden = true;
    const placed = placeSide(points, sizes(3), zone, -1);
    expect(placed.shown).toEqual([true, true, false]);
    expect(placed.keyShown).toBe(1);
  });
});

describe('chooseCorner', () => {
  it('takes the first corner whose left side shows everything', () => {
    expect(chooseCorner([spine(400, 4), spine(200, 4)], sizes(4), zone)).toMatchObject({ corner: 0, side: -1 });
  });

  it('tries the right side when the bottom label has no room on the left of any corner', () => {
    // The bottom tick sits at the left edge at every corner; only the right side fits it.
    const corners = [0, 1, 2, 3].map(() => {
      const s = spine(300, 4);
      s[3].x = 20;
      return s;
    });
    const choice = chooseCorner(corners, sizes(4), zone)!;
    expect(choice).toMatchObject({ corner: 0, side: 1, keyShown: 2 });
    expect(choice.shown[3]).toBe(true);
  });

  it('keeps the corner showing most key labels and stops at the first showing both', () => {
    const offTop = spine(400, 4, -80); // the surface above the zone: only the bottom key shows
    const both = spine(400, 4, 300);
    const later = spine(500, 4, 300);
    expect(chooseCorner([offTop, both, later], sizes(4), zone)).toMatchObject({ corner: 1, keyShown: 2 });
    // With no corner showing both, the first with the most stays.
    expect(chooseCorner([offTop, spine(400, 4, -300), offTop], sizes(4), zone)).toMatchObject({ corner: 0, keyShown: 1 });
  });

  it('has no choice without corners', () => {
    expect(chooseCorner([], sizes(1), zone)).toBeNull();
  });
});

describe('keeping clear of the overlay panels', () => {
  // Four ticks at x 400, y 100..220: on the left their boxes span x 339..389, the bottom one y 210..230.
  const bar = (y0: number): ScreenBox => ({ x0: 0, y0, x1: 800, y1: 600 });
  it.each<[string, ScreenBox[], boolean[]]>([
    ['a panel away from the labels changes nothing', [{ x0: 600, y0: 500, x1: 800, y1: 600 }], [true, true, true, true]],
    ['a bar over the bottom label hides it alone', [bar(215)], [true, true, true, false]],
    ['a bar 2 px below the bottom label leaves it', [bar(232)], [true, true, true, true]],
    ['a bar 1.5 px below the bottom label hides it', [bar(231.5)], [true, true, true, false]],
    ['a panel over the surface label hides it, the next tick still shows', [{ x0: 300, y0: 90, x1: 380, y1: 112 }], [false, true, true, true]],
    ['a panel beside the labels, 2 px clear on the right, leaves them', [{ x0: 391, y0: 0, x1: 420, y1: 600 }], [true, true, true, true]],
  ])('%s', (_, exclusions, shown) => {
    expect(placeSide(spine(400, 4), sizes(4), zone, -1, exclusions).shown).toEqual(shown);
  });

  it('keeps the priority: a surface label under a panel leaves its room to the tick below it', () => {
    // Ticks 21 px apart crowd each other out in turn (the bottom, the surface, every other one);
    // with the surface under a top panel, the next tick takes its room.
    const points = Array.from({ length: 5 }, (_, i) => ({ x: 400, y: 100 + 21 * i, hidden: false }));
    const placed = placeSide(points, sizes(5), zone, -1, [{ x0: 0, y0: 0, x1: 800, y1: 105 }]);
    expect(placed.shown).toEqual([false, true, false, false, true]);
    expect(placed.keyShown).toBe(1);
  });

  it.each<[string, ScreenPoint[][], ScreenBox[], { corner: number; side: number; shown: boolean[] }]>([
    ['the same corner and side when the panel is away', [spine(400, 4), spine(200, 4)], [{ x0: 600, y0: 0, x1: 800, y1: 60 }], { corner: 0, side: -1, shown: [true, true, true, true] }],
    // The first corner's bottom label falls on a bar at the bottom right, on either side of the spine.
    ['the next corner when the bottom label falls on a panel', [spine(600, 4, 300), spine(200, 4, 300)], [{ x0: 450, y0: 400, x1: 800, y1: 600 }], { corner: 1, side: -1, shown: [true, true, true, true] }],
    ['the right side when a panel covers the left of the bottom label', [spine(400, 4)], [{ x0: 330, y0: 212, x1: 392, y1: 240 }], { corner: 0, side: 1, shown: [true, true, true, true] }],
    // Both corners lose the surface to a top panel: the first keeps the bottom, and with it the choice.
    ['the first corner with the most key labels when no corner shows both', [spine(400, 4), spine(300, 4)], [{ x0: 0, y0: 0, x1: 800, y1: 105 }], { corner: 0, side: -1, shown: [false, true, true, true] }],
  ])('%s', (_, corners, exclusions, want) => {
    expect(chooseCorner(corners, sizes(4), zone, exclusions)).toMatchObject(want);
  });
});

describe('orderCorners', () => {
  it('sorts by depth, then the left of each pair first when both are in front', () => {
    const views = [
      { depth: 30, inFront: true, screenX: 100 },
      { depth: 10, inFront: true, screenX: 500 },
      { depth: 12, inFront: true, screenX: 200 },
      { depth: 40, inFront: true, screenX: 50 },
    ];
    expect(orderCorners(views)).toEqual([2, 1, 3, 0]);
    views[2].inFront = false;
    expect(orderCorners(views)).toEqual([1, 2, 3, 0]);
  });
});
