import * as THREE from 'three';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { PoiCluster } from './markerLayout';
import { PoiClusterOverlay } from './PoiClusterOverlay';

// A 2D context that keeps what was filled and stroked, with a fixed 7 px digit advance.
interface Painted {
  fills: string[];
  strokes: Array<[string, number]>;
  images: number;
}

function standIn(painted: Painted) {
  const ctx = {
    font: '',
    fillStyle: '',
    strokeStyle: '',
    lineWidth: 1,
    globalAlpha: 1,
    shadowColor: '',
    shadowBlur: 0,
    shadowOffsetY: 0,
    textAlign: '',
    textBaseline: '',
    measureText: () => ({ width: 7 }),
    fillText() {},
    clearRect() {},
    save() {},
    restore() {},
    scale() {},
    beginPath() {},
    roundRect() {},
    fill() {
      painted.fills.push(String(ctx.fillStyle));
    },
    stroke() {
      painted.strokes.push([String(ctx.strokeStyle), ctx.lineWidth]);
    },
    drawImage() {
      painted.images++;
    },
  };
  return ctx;
}

const cluster = (n: number, couleur: string | null = null, prefix = 'p'): PoiCluster => ({
  ids: Array.from({ length: n }, (_, i) => `${prefix}${i}`),
  couleur,
  centre: new THREE.Vector3(),
});

let painted: Painted;
let container: HTMLElement;
let target: HTMLCanvasElement;
let measuring: boolean;
const made: PoiClusterOverlay[] = [];

beforeEach(() => {
  painted = { fills: [], strokes: [], images: 0 };
  vi.spyOn(HTMLCanvasElement.prototype, 'getContext').mockImplementation(() => standIn(painted) as unknown as CanvasRenderingContext2D);
  container = document.createElement('div');
  target = document.createElement('canvas');
  container.append(target);
  document.body.append(container);
  measuring = false;
});

afterEach(() => {
  for (const o of made.splice(0)) o.detruire();
  container.remove();
  document.documentElement.removeAttribute('data-theme');
  vi.restoreAllMocks();
});

function overlay(clusters: PoiCluster[], centres: { x: number; y: number }[]) {
  const clicked: string[][] = [];
  const o = new PoiClusterOverlay(
    container,
    (ids) => clicked.push(ids),
    (ids) => ids.map((id) => (id.startsWith('n') ? `Wreck ${id.slice(1)}` : '')),
    target,
    () => !measuring,
  );
  made.push(o);
  o.poser(clusters);
  o.placer(centres, 800, 600);
  return { o, clicked };
}

const move = (x: number, y: number, buttons = 0) => target.dispatchEvent(new MouseEvent('pointermove', { clientX: x, clientY: y, buttons }));

describe('PoiClusterOverlay', () => {
  it('lies over the view, hidden from assistive technology, letting the pointer through', () => {
    overlay([], []);
    const canvas = container.querySelector('canvas.poi-grappes') as HTMLCanvasElement;
    expect([canvas.getAttribute('aria-hidden'), canvas.style.pointerEvents, canvas.style.width]).toEqual(['true', 'none', '800px']);
    made.pop()!.detruire();
    expect(container.querySelector('.poi-grappes')).toBeNull();
  });

  // Discs of 3 points are 26 px high; one of 1,234 is 36 px high and 4 × 7 + 12 = 40 px wide.
  it.each([
    ['the later of two overlapping discs', 110, 100, ['b0', 'b1', 'b2']],
    ['the part of the first one left uncovered', 80, 100, ['a0', 'a1', 'a2']],
    ['the edge of a 36 px disc', 400, 317, ['c0', 'c1', 'c2']],
    ['beyond that edge', 400, 319, null],
    ['beyond a 40 px width', 421, 300, null],
    ['an off-screen disc\'s place', 0, 0, null],
  ])('hits %s', (_, x, y, ids) => {
    const { o, clicked } = overlay(
      [cluster(3, null, 'a'), cluster(3, null, 'b'), cluster(1234, null, 'c'), cluster(5, null, 'd')],
      [
        { x: 90, y: 100 },
        { x: 105, y: 100 },
        { x: 400, y: 300 },
        { x: NaN, y: NaN },
      ],
    );
    expect(o.cliquer(x, y)).toBe(ids !== null);
    expect(clicked.map((c) => c.slice(0, 3))).toEqual(ids ? [ids] : []);
  });

  it('names the hovered disc\'s points in the view\'s title, and clears it on leaving or moving off', () => {
    overlay([cluster(12, null, 'n'), cluster(4, null, 'x')], [{ x: 100, y: 100 }, { x: 300, y: 100 }]);
    move(100, 100);
    expect(target.title.split('\n')).toEqual(['Wreck 0', 'Wreck 1', 'Wreck 2', 'Wreck 3', 'Wreck 4', 'Wreck 5', 'Wreck 6', 'Wreck 7', 'and 4 more']);
    expect(target.style.cursor).toBe('pointer');
    move(300, 100);
    expect(target.title).toBe('4 points');
    move(500, 500);
    expect([target.title, target.style.cursor]).toEqual(['', '']);
    move(300, 100);
    target.dispatchEvent(new MouseEvent('pointerleave'));
    expect([target.title, target.style.cursor]).toEqual(['', '']);
    // A drag over a disc is the orbit's, not a hover.
    move(300, 100, 1);
    expect(target.title).toBe('');
  });

  it('does nothing while measuring', () => {
    const { o, clicked } = overlay([cluster(3)], [{ x: 100, y: 100 }]);
    measuring = true;
    move(100, 100);
    expect(o.cliquer(100, 100)).toBe(false);
    expect([clicked, target.title]).toEqual([[], '']);
  });

  it('borders a one-colour disc in its colour, lightens the hovered one, and reuses backgrounds', () => {
    const { o } = overlay([cluster(3, '#ff0000'), cluster(3), cluster(3)], [{ x: 100, y: 100 }, { x: 200, y: 100 }, { x: 300, y: 100 }]);
    expect(painted.strokes).toEqual([
      ['#ff0000', 2],
      ['transparent', 1],
    ]);
    expect(o.cachedBackgrounds).toBe(2);
    painted.fills.length = 0;
    move(200, 100);
    // Only the hovered look is new: the pill, then the text colour over it.
    expect(painted.fills).toEqual(['rgba(6, 6, 10, 0.86)', '#f2f2f5']);
    expect(o.cachedBackgrounds).toBe(3);
  });

  it('re-reads the tokens on a theme change, drawing fresh backgrounds', async () => {
    overlay([cluster(3)], [{ x: 100, y: 100 }]);
    container.style.setProperty('--grappe-fond', 'rgb(1, 2, 3)');
    container.style.setProperty('--grappe-bord', 'rgb(9, 9, 9)');
    overlay([cluster(3)], [{ x: 100, y: 100 }]);
    // The fonts settle first (at once here: the page has no font set).
    await new Promise((resolve) => setTimeout(resolve, 0));
    painted.fills.length = 0;
    painted.strokes.length = 0;
    document.documentElement.setAttribute('data-theme', 'light');
    await new Promise((resolve) => setTimeout(resolve, 0));
    // Both overlays redraw with the tokens the container has now.
    expect(painted.fills).toEqual(['rgb(1, 2, 3)', 'rgb(1, 2, 3)']);
    expect(painted.strokes).toEqual([
      ['rgb(9, 9, 9)', 1],
      ['rgb(9, 9, 9)', 1],
    ]);
  });
});
