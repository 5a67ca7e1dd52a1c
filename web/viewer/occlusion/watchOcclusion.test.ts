import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { watchOcclusion } from './watchOcclusion';

// Layout stands in through the offset properties; the resize observer is driven by hand.
const observed = new Set<Element>();
let report: (() => void) | null = null;
class FakeResizeObserver {
  constructor(callback: () => void) {
    report = callback;
  }
  observe(element: Element) {
    observed.add(element);
  }
  unobserve(element: Element) {
    observed.delete(element);
  }
  disconnect() {
    observed.clear();
  }
}

function box(element: HTMLElement, left: number, width: number) {
  Object.defineProperty(element, 'offsetLeft', { configurable: true, get: () => left });
  Object.defineProperty(element, 'offsetWidth', { configurable: true, get: () => width });
  Object.defineProperty(element, 'offsetTop', { configurable: true, get: () => 0 });
}

function add(parent: HTMLElement, className: string, left: number, width: number) {
  const element = document.createElement('div');
  element.className = className;
  box(element, left, width);
  parent.append(element);
  return element;
}

let body: HTMLElement;
let viewport: HTMLElement;
beforeEach(() => {
  vi.stubGlobal('ResizeObserver', FakeResizeObserver);
  body = document.createElement('div');
  body.className = 'app-body';
  document.body.append(body);
  viewport = document.createElement('main');
  viewport.className = 'viewport';
  box(viewport, 0, 1280);
  Object.defineProperty(viewport, 'offsetParent', { get: () => body });
  body.append(viewport);
  add(viewport, 'viewport-canvas', 0, 1280);
  add(body, 'panel panel-left', 12, 320);
  add(body, 'inspecteur', 948, 0);
});
afterEach(() => {
  body.remove();
  vi.unstubAllGlobals();
});

const flush = () => new Promise((done) => setTimeout(done));

describe('the occlusion glue', () => {
  it('follows the panels, new children, the column and the dock, and writes nothing when nothing moved', async () => {
    const scene = { setOcclusion: vi.fn() };
    const stop = watchOcclusion(viewport, scene);
    expect(observed.size).toBe(4);
    report!();
    expect(scene.setOcclusion.mock.calls).toEqual([[332, 0, 0]]);

    // The inspector opens.
    box(body.querySelector<HTMLElement>('.inspecteur')!, 948, 320);
    report!();
    expect(scene.setOcclusion.mock.calls.at(-1)).toEqual([332, 332, 0]);
    expect([viewport.style.getPropertyValue('--occ-insp'), viewport.style.getPropertyValue('--occ-d')]).toEqual(['332px', '332px']);
    report!();
    expect(scene.setOcclusion).toHaveBeenCalledTimes(2);

    // A column added to the viewport is watched; opening it moves the right edge to it.
    const column = add(viewport, 'carotte', 400, 536);
    await flush();
    expect(observed.has(column)).toBe(true);
    column.dataset.ouverte = 'oui';
    await flush();
    expect(scene.setOcclusion.mock.calls.at(-1)).toEqual([332, 880, 0]);
    expect(viewport.style.getPropertyValue('--occ-d')).toBe('880px');

    // The dock ending its slide re-measures; another property does not.
    const dock = add(viewport, 'dock', 640, 408);
    await flush();
    const readout = add(viewport, 'releve', 12, 240);
    await flush();
    expect(observed.has(readout)).toBe(true);
    expect(viewport.dataset.releve).toBe('bas');
    box(dock, 200, 408);
    const slid = (propertyName: string) => {
      const event = new Event('transitionend', { bubbles: true }) as TransitionEvent;
      Object.defineProperty(event, 'propertyName', { value: propertyName });
      dock.dispatchEvent(event);
    };
    slid('opacity');
    expect(viewport.dataset.releve).toBe('bas');
    slid('left');
    expect(viewport.dataset.releve).toBe('haut');

    stop();
    expect(observed.size).toBe(0);
  });
});
