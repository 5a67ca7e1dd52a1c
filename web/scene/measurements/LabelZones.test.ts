import { afterEach, describe, expect, it } from 'vitest';
import { LabelZones } from './LabelZones';

// jsdom has no layout: boxes are set by hand.
function place(el: Element, x: number, y: number, w: number, h: number) {
  el.getBoundingClientRect = () => ({ left: x, top: y, right: x + w, bottom: y + h, width: w, height: h }) as DOMRect;
}

function view() {
  const parent = document.createElement('div');
  const canvas = document.createElement('div');
  const dock = document.createElement('div');
  dock.className = 'dock';
  const bar = document.createElement('button');
  bar.className = 'view-bar';
  const nested = document.createElement('div');
  nested.innerHTML = '<div class="consigne"></div>';
  parent.append(canvas, dock, bar, nested);
  document.body.append(parent);
  place(canvas, 10, 20, 800, 600);
  place(dock, 110, 520, 300, 60);
  place(bar, 700, 590, 80, 24);
  place(nested.firstElementChild!, 0, 0, 50, 50);
  return { parent, canvas, dock, bar };
}

afterEach(() => {
  document.body.innerHTML = '';
});

describe('LabelZones', () => {
  it('measures direct children relative to the canvas, skipping empty boxes', () => {
    const { canvas, bar } = view();
    place(bar, 700, 590, 0, 24);
    expect(new LabelZones(canvas).lire(0)).toEqual([{ x0: 100, y0: 500, x1: 400, y1: 560 }]);
  });

  it('reuses its list for 250 ms and keeps the same object for moves under half a pixel', () => {
    const { canvas, dock } = view();
    const zones = new LabelZones(canvas);
    const first = zones.lire(0);
    place(dock, 150, 520, 300, 60);
    expect(zones.lire(249)).toBe(first);
    expect(zones.measures).toBe(1);
    place(dock, 110.3, 520, 300, 60);
    expect(zones.lire(250)).toBe(first);
    expect(zones.measures).toBe(2);
    place(dock, 111, 520, 300, 60);
    const moved = zones.lire(500);
    expect(moved).not.toBe(first);
    expect(moved[0].x0).toBe(101);
  });

  it('asks the browser for visibility with both option spellings, and lets fixed zones win', () => {
    const { canvas, dock } = view();
    let options: Record<string, boolean> = {};
    (dock as Element & { checkVisibility: unknown }).checkVisibility = (o: Record<string, boolean>) => {
      options = o;
      return false;
    };
    const zones = new LabelZones(canvas);
    expect(zones.lire(0)).toHaveLength(1);
    expect(options).toEqual({ opacityProperty: true, checkOpacity: true, visibilityProperty: true, checkVisibilityCSS: true });
    const fixed = [{ x0: 0, y0: 0, x1: 1, y1: 1 }];
    zones.imposer(fixed);
    expect(zones.lire(1)).toBe(fixed);
    zones.imposer(null);
    zones.lire(2);
    expect(zones.measures).toBe(2);
  });
});
