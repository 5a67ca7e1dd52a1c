import { describe, expect, it } from 'vitest';
import { clusterDisc, clusterScreenPoints, depthBucketOrder, markerPick, ReclusterCadence, type ScreenPoints } from './index';

const RED = 0xff0000;
const BLUE = 0x0000ff;

function points(list: Array<[number, number, number?, number?]>): ScreenPoints {
  return {
    count: list.length,
    x: list.map((p) => p[0]),
    y: list.map((p) => p[1]),
    colour: list.map((p) => p[2] ?? RED),
    highlighted: list.map((p) => p[3] ?? 0),
  };
}

// n points spread one per 44 px cell so none of them forms a cluster alone.
function scattered(n: number): Array<[number, number]> {
  return Array.from({ length: n }, (_, i) => [22 + (i % 40) * 44, 22 + Math.floor(i / 40) * 44]);
}

const W = 40 * 44;
const H = 40 * 44;

describe('clusterScreenPoints', () => {
  it('never clusters 300 visible points, even stacked in one cell', () => {
    const stacked = Array.from({ length: 300 }, (): [number, number] => [10, 10]);
    expect(clusterScreenPoints(points(stacked), W, H)).toEqual([]);
    expect(clusterScreenPoints(points([...stacked, [10, 10]]), W, H)).toHaveLength(1);
  });

  it('with 301 on screen, clusters only cells with at least 3 members', () => {
    const base = scattered(297);
    const triple: Array<[number, number]> = [[1000, 1700], [1005, 1702], [1010, 1704]];
    const pair: Array<[number, number]> = [[100, 1700], [104, 1702]];
    const clusters = clusterScreenPoints(points([...base, ...triple, ...pair]), W, H);
    expect(clusters).toHaveLength(1);
    expect(clusters[0].members.sort((a, b) => a - b)).toEqual([297, 298, 299]);
    expect(clusters[0].x).toBeCloseTo(1005);
  });

  it('counts only points inside the viewport, and nothing without a size or switched off', () => {
    const crowd = Array.from({ length: 400 }, (): [number, number] => [10, 10]);
    const off = Array.from({ length: 200 }, (): [number, number] => [-50, 10]);
    expect(clusterScreenPoints(points([...crowd.slice(0, 200), ...off]), W, H)).toEqual([]);
    expect(clusterScreenPoints(points(crowd), 0, H)).toEqual([]);
    expect(clusterScreenPoints(points(crowd), W, H, false)).toEqual([]);
  });

  it('merges a smaller candidate into the nearest accepted cluster within 33 px, the largest first', () => {
    const big = Array.from({ length: 10 }, (_, i): [number, number] => [86 + (i % 2), 400]);
    const small: Array<[number, number, number]> = [[93, 400, BLUE], [93, 401, BLUE], [93, 402, BLUE]];
    const far: Array<[number, number]> = [[300, 400], [301, 400], [302, 400]];
    const clusters = clusterScreenPoints(points([...scattered(300), ...big, ...small, ...far]), W, H);
    const sizes = clusters.map((c) => c.members.length).sort((a, b) => b - a);
    expect(sizes[0]).toBe(13);
    expect(clusters.find((c) => c.members.length === 13)?.colour).toBeNull();
  });

  it.each([
    ['all red', [RED, RED, RED], RED],
    ['red with blue', [RED, BLUE, RED], null],
  ])('shares the colour only when every member has it: %s', (_, colours, expected) => {
    const group = colours.map((c, i): [number, number, number] => [1000 + i, 1700, c]);
    const [cluster] = clusterScreenPoints(points([...scattered(298), ...group]), W, H);
    expect(cluster.colour).toBe(expected);
  });

  it('keeps a highlighted point out and drops a disc centred within 33 px of one', () => {
    const group: Array<[number, number, number, number]> = [
      [1000, 1700, RED, 0], [1002, 1700, RED, 0], [1004, 1700, RED, 0], [1002, 1702, RED, 1],
    ];
    expect(clusterScreenPoints(points([...scattered(298), ...group]), W, H)).toEqual([]);
    const farSelected: Array<[number, number, number, number]> = [...group.slice(0, 3), [1040, 1700, RED, 1]];
    const [kept] = clusterScreenPoints(points([...scattered(298), ...farSelected]), W, H);
    expect(kept.members).not.toContain(301);
  });
});

describe('depthBucketOrder', () => {
  it('draws far to near, equal depths in list order, highlighted markers last', () => {
    const depth = [5, 50, 5, 20, 100, 5];
    const highlighted = [0, 0, 0, 0, 1, 0];
    expect(depthBucketOrder([0, 1, 2, 3, 4, 5], depth, highlighted)).toEqual([1, 3, 0, 2, 5, 4]);
  });

  it('keeps the list order without a camera, highlighted still last', () => {
    expect(depthBucketOrder([3, 1, 2], null, [0, 1, 0, 0])).toEqual([3, 2, 1]);
  });
});

describe('marker picking and stems', () => {
  it.each([
    [20, 12],
    [64, 15],
    [128, 29],
  ])('a %d px marker is picked within %d px', (h, r) => {
    expect(markerPick.pickRadiusPx(h)).toBeCloseTo(r);
  });

  it('takes the nearest head within the radius, the later-drawn on a tie', () => {
    const x = [100, 110, 90, 300];
    const y = [100, 100, 100, 100];
    expect(markerPick.nearestHead([0, 1, 2, 3], x, y, 108, 100, 20)).toBe(1);
    expect(markerPick.nearestHead([1, 2], x, y, 100, 100, 20)).toBe(2);
    expect(markerPick.nearestHead([2, 1], x, y, 100, 100, 20)).toBe(1);
    expect(markerPick.nearestHead([3], x, y, 100, 100, 20)).toBe(-1);
  });

  it.each([
    ['on the seabed, plain', 0, 0, false, false, false],
    ['on the seabed, selected', 0, 0, false, true, false],
    ['5 m above, plain', 5, 0, true, false, true],
    ['5 m above, selected', 5, 0, true, true, true],
    ['seabed unknown', 5, null, false, true, false],
  ])('stem: %s', (_, y, seabed, off, highlighted, expected) => {
    expect(markerPick.wantsStem(y, seabed, off, highlighted)).toBe(expected);
  });
});

describe('cluster discs', () => {
  it.each([
    [7, 26],
    [42, 28],
    [999, 32],
    [1234, 36],
    [123456, 36],
  ])('%d points make a disc %d px high', (count, h) => {
    const digits = clusterDisc.countDigits(count);
    expect(clusterDisc.discHeight(digits)).toBe(h);
    expect(clusterDisc.discWidth(digits, 7)).toBe(Math.max(h, digits * 7 + 12));
  });

  it('lists 8 names in natural order, then how many more', () => {
    const names = Array.from({ length: 1234 }, (_, i) => `Wreck ${1234 - i}`);
    const lines = clusterDisc.clusterTooltip(names, 1234).split('\n');
    expect(lines).toEqual(['Wreck 1', 'Wreck 2', 'Wreck 3', 'Wreck 4', 'Wreck 5', 'Wreck 6', 'Wreck 7', 'Wreck 8', 'and 1226 more']);
  });

  it('counts the points when none is named, and skips empty names', () => {
    expect(clusterDisc.clusterTooltip(['', '  ', ''], 3)).toBe('3 points');
    expect(clusterDisc.clusterTooltip(['', 'b', 'A'], 3)).toBe('A\nb\nand 1 more');
    expect(clusterDisc.clusterTooltip(['x', 'y'], 2)).toBe('x\ny');
  });
});

describe('ReclusterCadence', () => {
  it('re-clusters when asked, every 250 ms while moving, and once on the first still frame', () => {
    const c = new ReclusterCadence();
    const frames: Array<[boolean, number, boolean]> = [
      [false, 0, true], // first frame: asked
      [false, 16, false],
      [true, 32, false], // moving, but the last clustering was 32 ms ago
      [true, 100, false],
      [true, 250, true],
      [true, 270, false],
      [true, 490, false],
      [false, 306, true], // settled
      [false, 322, false],
    ];
    const got = frames.map(([moving, now]) => c.frame(moving, now));
    expect(got).toEqual(frames.map((f) => f[2]));
    c.ask();
    expect(c.frame(false, 338)).toBe(true);
  });
});
