import { act, cleanup, render } from '@testing-library/react';
import { createElement, Profiler } from 'react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { VehicleState } from '../vehicleState';
import type { Vehicle } from '../vehicles/vehicleTypes';
import type { GhostScreenPosition, LabelScreenPosition } from './labelsScene';
import { VehicleLabelsOverlay, type VehicleLabelsOverlayProps } from './VehicleLabelsOverlay';

const NOW = Date.UTC(2026, 5, 1, 10, 0, 0);
const observers = { resize: 0, resizeLive: 0 };
class FakeResizeObserver {
  constructor(readonly callback: () => void) {
    observers.resize += 1;
  }
  observe() {
    observers.resizeLive += 1;
  }
  disconnect() {
    observers.resizeLive -= 1;
  }
}

beforeEach(() => {
  vi.useFakeTimers({ now: NOW, toFake: ['setInterval', 'clearInterval', 'setTimeout', 'clearTimeout', 'Date', 'requestAnimationFrame', 'cancelAnimationFrame'] });
  vi.stubGlobal('ResizeObserver', FakeResizeObserver);
  // The overlay is 1000 px wide; layout stands in through the measured properties.
  vi.spyOn(HTMLElement.prototype, 'clientWidth', 'get').mockImplementation(function (this: HTMLElement) {
    return this.classList.contains('vlabels') ? 1000 : 0;
  });
  vi.spyOn(HTMLElement.prototype, 'offsetWidth', 'get').mockImplementation(function (this: HTMLElement) {
    return this.classList.contains('vlabel') ? 80 : 0;
  });
  vi.spyOn(HTMLElement.prototype, 'offsetHeight', 'get').mockImplementation(function (this: HTMLElement) {
    return this.classList.contains('vlabel') ? 16 : 0;
  });
  observers.resize = 0;
  observers.resizeLive = 0;
});
afterEach(() => {
  cleanup();
  vi.useRealTimers();
  vi.unstubAllGlobals();
  vi.restoreAllMocks();
  document.body.replaceChildren();
});

const vehicles: Pick<Vehicle, 'id' | 'name' | 'color' | 'type'>[] = [
  { id: 'rov', name: 'Remora', color: '#3b82f6', type: 'rov' },
  { id: 'ship', name: 'Aurore', color: '#3fb950', type: 'vessel' },
  { id: 'old', name: 'Seiche', color: '#a855f7', type: 'rov' },
];

/** A state whose fix stays `ageMs` old whenever it is read. */
const state = (vehicleId: string, ageMs: number, over: Partial<VehicleState> = {}) => (): VehicleState => ({
  vehicleId, timestamp: Date.now() - ageMs, lat: 43, lon: 5, depth: 42.25, hasDepth: true, headingDeg: 271.2, pitchDeg: 2, rollDeg: -1, speedKn: 0.8, source: 'PVLM', ...over,
});

/** A scene that answers fixed screen positions and counts the reads. */
function fixture(over: Partial<VehicleLabelsOverlayProps> = {}) {
  const view = document.body.appendChild(document.createElement('main'));
  view.style.setProperty('--occ-d', '0px');
  const container = view.appendChild(document.createElement('div'));
  const canvas = container.appendChild(document.createElement('canvas'));
  const positions = new Map<string, LabelScreenPosition>([
    ['rov', { x: 200, y: 300, taillePx: 6 }],
    ['ship', { x: 500, y: 300, taillePx: 30 }],
    ['old', { x: 700, y: 300, taillePx: 6 }],
  ]);
  const ghosts = new Map<string, GhostScreenPosition>([
    ['fantome:z', { x: 300, y: 100, taillePx: 4, nom: 'Remora · Dive Z', couleur: '#8b9098', type: 'rov' }],
    ['fantome:a', { x: 300, y: 150, taillePx: 4, nom: 'Remora · Dive A', couleur: '#8b9098', type: 'rov' }],
  ]);
  const scene = {
    container,
    getVehicleLabelScreenPositions: () => positions,
    getFantomeLabelScreenPositions: () => ghosts,
  };
  const states = new Map([
    ['rov', state('rov', 500)],
    ['ship', state('ship', 500, { pitchDeg: null, rollDeg: null })],
    ['old', state('old', 6000)],
  ]);
  const source = { getRenderState: (id: string) => states.get(id)?.() ?? null };
  const commits = { n: 0 };
  const props: VehicleLabelsOverlayProps = { sceneManager: scene, vehicles, source, ...over };
  const mounted = render(createElement(Profiler, { id: 'labels', onRender: () => (commits.n += 1) }, createElement(VehicleLabelsOverlay, props)), {
    container: view,
  });
  const label = (id: string) => view.querySelector<HTMLElement>(`[data-vehicule="${id}"] .vlabel`)!;
  const marker = (id: string) => view.querySelector<HTMLElement>(`[data-vehicule="${id}"] .vlabel-marqueur`)!;
  return { view, canvas, container, positions, states, commits, mounted, label, marker };
}

const frame = () => act(() => vi.advanceTimersByTime(20));

describe('the vehicle labels', () => {
  it('names every vehicle with a state, marks the lost one and writes where the labels go', () => {
    const f = fixture();
    frame();
    expect(f.label('rov').textContent).toBe('Remora');
    expect(f.label('old').textContent).toBe('SeicheNo fix · 6 s');
    expect([f.label('old').dataset.perdu, f.marker('old').dataset.perdu, f.label('rov').dataset.perdu]).toEqual(['oui', 'oui', undefined]);
    // A vessel of 30 px shows only its label; the small ROV its 20 px marker centred on its point.
    expect([f.marker('ship').style.visibility, f.marker('rov').style.visibility]).toEqual(['hidden', 'visible']);
    expect(f.marker('rov').style.transform).toBe('translate(190px, 290px)');
    expect(f.label('rov').style.transform).toBe('translate(215px, 291px)');
    // Ghost labels in key order, whatever the scene's insertion order.
    expect([...f.view.querySelectorAll('[data-fantome] .vlabel-nom')].map((n) => n.textContent)).toEqual(['Remora · Dive A', 'Remora · Dive Z']);
  });

  it('hides a vehicle that loses its screen position and drops one without a state', () => {
    const f = fixture();
    frame();
    f.positions.delete('rov');
    f.states.delete('old');
    act(() => vi.advanceTimersByTime(250));
    frame();
    expect(f.label('rov').style.visibility).toBe('hidden');
    expect(f.view.querySelector('[data-vehicule="old"]')).toBeNull();
  });

  it('shows the detail of the hovered label only, and clears it when the pointer leaves', () => {
    const f = fixture({ choisiId: 'ship' });
    frame();
    act(() => {
      f.canvas.dispatchEvent(new MouseEvent('pointermove', { bubbles: true, clientX: 204, clientY: 302 }) as PointerEvent);
    });
    expect(f.label('rov').querySelector('.vlabel-detail')?.textContent).toBe('42.3 m271°0.8 knPitch 2° · Roll -1°');
    expect(f.view.querySelectorAll('.vlabel-detail')).toHaveLength(1);
    expect([f.label('rov').dataset.survol, f.label('ship').dataset.choisi, f.label('rov').dataset.choisi]).toEqual(['oui', 'oui', undefined]);
    act(() => {
      f.container.dispatchEvent(new MouseEvent('pointerleave'));
    });
    expect(f.view.querySelectorAll('.vlabel-detail')).toHaveLength(0);
    expect(f.label('rov').dataset.survol).toBeUndefined();
  });

  it('highlights the vehicle hovered elsewhere', () => {
    const f = fixture({ survolId: 'ship' });
    frame();
    expect([f.label('ship').dataset.survol, f.marker('ship').dataset.survol, f.label('rov').dataset.survol]).toEqual(['oui', 'oui', undefined]);
  });

  it('commits nothing over 40 refreshes while nothing changes, then once when a text does', () => {
    const f = fixture();
    f.states.set('old', state('old', 500));
    act(() => vi.advanceTimersByTime(250));
    frame();
    const before = f.commits.n;
    for (let i = 0; i < 40; i++) act(() => vi.advanceTimersByTime(250));
    expect(f.commits.n).toBe(before);
    f.states.set('old', state('old', 9000));
    act(() => vi.advanceTimersByTime(250));
    expect(f.commits.n).toBe(before + 1);
    expect(f.label('old').textContent).toBe('SeicheNo fix · 9 s');
  });

  it('keeps the labels clear of the right-hand panels', async () => {
    const f = fixture();
    frame();
    expect(f.label('old').style.transform).toBe('translate(715px, 291px)');
    // The observer reports the style change on a microtask.
    await act(async () => f.view.style.setProperty('--occ-d', '400px'));
    frame();
    // The point is under the panel: neither side fits, the label is held at the band's end.
    expect(f.label('old').style.transform).toBe(`translate(${1000 - 400 - 8 - 80}px, 291px)`);
    expect(f.label('rov').style.transform).toBe('translate(215px, 291px)');
  });

  it('leaves no timer, observer, listener or frame behind at unmount', () => {
    const add = vi.spyOn(EventTarget.prototype, 'addEventListener');
    const remove = vi.spyOn(EventTarget.prototype, 'removeEventListener');
    const mutations = vi.spyOn(MutationObserver.prototype, 'disconnect');
    const f = fixture();
    frame();
    act(() => f.mounted.unmount());
    const on = (spy: typeof add) => spy.mock.calls.filter((_, i) => spy.mock.contexts[i] === f.container).map(([type]) => type).sort();
    expect(on(add)).toEqual(['pointerleave', 'pointermove']);
    expect(on(remove)).toEqual(on(add));
    expect(vi.getTimerCount()).toBe(0);
    expect(observers.resizeLive).toBe(0);
    expect(mutations).toHaveBeenCalledTimes(1);
  });
});
