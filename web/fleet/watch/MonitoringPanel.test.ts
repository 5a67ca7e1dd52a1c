import { act, cleanup, fireEvent, render, screen, within } from '@testing-library/react';
import { createElement } from 'react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { VehicleState } from '../vehicleState';
import { MonitoringPanel, type MonitoringPanelProps } from './MonitoringPanel';
import type { WatchEntry } from './watchFigures';

const NOW = new Date(2026, 5, 1, 10, 0, 0).getTime();

beforeEach(() => {
  vi.useFakeTimers({ now: NOW, toFake: ['setInterval', 'clearInterval', 'setTimeout', 'clearTimeout', 'Date'] });
});
afterEach(() => {
  cleanup();
  vi.useRealTimers();
});

function entry(id: string, name: string, type: 'rov' | 'vessel', x: number, z: number, over: Partial<VehicleState> = {}, ageMs = 0): WatchEntry {
  return {
    config: { id, name, type, color: '#3b82f6' },
    etat: {
      vehicleId: id, timestamp: Date.now() - ageMs, lat: 43, lon: 5, depth: 20, hasDepth: true, headingDeg: 359.6, pitchDeg: null, rollDeg: null, speedKn: 2, source: 'PVLM', ...over,
    },
    x,
    z,
    altitude: 3.2,
  };
}

function mount(entries: () => WatchEntry[], over: Partial<MonitoringPanelProps> = {}) {
  const calls = { presence: [] as boolean[], cible: [] as unknown[], marks: [] as string[], suivre: [] as string[], fermer: 0 };
  const props: MonitoringPanelProps = {
    engins: entries,
    vehiculeSuivi: null,
    onSuivre: (id) => calls.suivre.push(id),
    cible: null,
    onCible: (c) => calls.cible.push(c),
    pois: [{ id: 'p1', name: 'Wreck', latitude: 43, longitude: 5, elevation: -35 }],
    modelInstances: [{ id: 'm1', name: 'Anchor block', latitude: 43, longitude: 5, elevation: -20 }],
    local: () => ({ x: 1500 * Math.SQRT1_2, z: -1500 * Math.SQRT1_2 }),
    onFermer: () => (calls.fermer += 1),
    onPresence: (p) => calls.presence.push(p),
    onMarquerPoint: (where) => calls.marks.push(where),
    enregistrementDepuisMs: null,
    ...over,
  };
  const mounted = render(createElement(MonitoringPanel, props));
  return { calls, mounted, props };
}

/** The vehicle chooser, by the name it shows. */
const chooser = (name: string) => within(document.querySelector<HTMLElement>('.veille-choix')!).getByText(name).closest('button')!;
const figure = (label: string) => screen.getByText(label, { selector: '.veille-libelle' }).parentElement!;

describe('the mission watch', () => {
  it('watches the ROV and reads its figures and its destination', () => {
    mount(() => [entry('s', 'Aurore', 'vessel', 30, 40), entry('r', 'Remora', 'rov', 0, 0)], { cible: { type: 'poi', id: 'p1' } });
    expect(chooser('Remora').title).toBe('Which vehicle to watch · Remora');
    expect(within(figure('Depth')).getByText('20.0 m')).toBeTruthy();
    expect(figure('Altitude').dataset.alerte).toBe('oui');
    expect(within(figure('Heading')).getByText('000°')).toBeTruthy();
    expect(within(figure('Speed')).getByText('2.0 kn')).toBeTruthy();
    expect(figure('To').textContent).toBe('To' + 'Wreck' + '1.50 km · 045' + '° · in 24 min · 15 m below');
    expect(document.querySelector<HTMLElement>('.veille-eta')!.title).toBe('At the current speed · arrives around 10:24');
    expect(document.querySelector<HTMLElement>('.veille-relation')!.title).toBe('Destination depth 35 m');
    expect(figure('Vessel').textContent).toBe('VesselAurore 50 m · 143°');
    expect(figure('Vessel').title).toBe('Aurore · 50 m · 143°');
  });

  it('watches a single vessel with no nearest vessel, and the first of two vessels with the other nearest', () => {
    const one = mount(() => [entry('a', 'Aurore', 'vessel', 0, 0)]);
    expect(chooser('Aurore')).toBeTruthy();
    expect(screen.queryByText('Vessel')).toBeNull();
    one.mounted.unmount();
    mount(() => [entry('a', 'Aurore', 'vessel', 0, 0), entry('b', 'Borée', 'vessel', 0, 100)]);
    expect(chooser('Aurore').title).toBe('Which vehicle to watch · Aurore');
    expect(figure('Vessel').textContent).toBe('VesselBorée 100 m · 180°');
  });

  it('shows a watched vehicle without depth as "—" and the destination as its target depth', () => {
    mount(() => [entry('r', 'Remora', 'rov', 0, 0, { hasDepth: false, depth: 0, speedKn: null })], { cible: { type: 'modele', id: 'm1' } });
    expect(within(figure('Depth')).getByText('—').parentElement!.title).toBe('No depth sentence (DPT or PVLM)');
    expect(within(figure('Altitude')).getByText('—')).toBeTruthy();
    expect(figure('Speed').title).toBe('No speed in the feed');
    expect(figure('To').textContent).toBe('ToAnchor block1.50 km · 045° · target 20 m');
  });

  it('marks the strip while the watched vehicle has no fix, and names the silent others in the chooser', () => {
    mount(() => [entry('r', 'Remora', 'rov', 0, 0, {}, 7000), entry('b', 'Bravo', 'rov', 0, 0, {}, 12_000), entry('c', 'Charlie', 'rov', 0, 0)]);
    expect(screen.getByRole('region', { name: 'Mission watch' }).dataset.alerte).toBe('oui');
    expect(screen.getByText('No fix · 7 s')).toBeTruthy();
    const button = chooser('Remora');
    expect(button.title).toBe('Which vehicle to watch · Remora · Bravo: No fix · 12 s');
    expect(button.querySelector('.veille-silence')).not.toBeNull();
    fireEvent.click(button);
    const items = screen.getAllByRole('menuitemcheckbox');
    expect(items.map((i) => i.textContent)).toEqual(['RemoraNo fix · 7 s', 'BravoNo fix · 12 s', 'Charlie']);
  });

  it('reports its presence, its absence without entries and at unmount', () => {
    let entries: WatchEntry[] = [entry('r', 'Remora', 'rov', 0, 0)];
    const { calls, mounted } = mount(() => entries);
    entries = [];
    act(() => vi.advanceTimersByTime(200));
    expect(screen.queryByRole('region')).toBeNull();
    entries = [entry('r', 'Remora', 'rov', 0, 0)];
    act(() => vi.advanceTimersByTime(200));
    mounted.unmount();
    expect(calls.presence).toEqual([true, false, true, false]);
    expect(vi.getTimerCount()).toBe(0);
  });

  it('runs the recording clock from the recording start', () => {
    mount(() => [entry('r', 'Remora', 'rov', 0, 0)], { enregistrementDepuisMs: NOW });
    act(() => vi.advanceTimersByTime(65_000));
    const rec = screen.getByText(/^REC/);
    expect([rec.textContent, rec.title]).toEqual(['REC 1:05', 'A dive is recording']);
  });

  it('marks a point on the seabed or at the vehicle, by click and by key', () => {
    const { calls } = mount(() => [entry('r', 'Remora', 'rov', 0, 0)]);
    const pin = screen.getByRole('button', { name: 'Mark a point from Remora' });
    expect(pin.title).toBe('O on the seabed · I at the vehicle');
    fireEvent.click(pin);
    fireEvent.click(screen.getByRole('menuitem', { name: /On the seabed below/ }));
    fireEvent.click(pin);
    fireEvent.click(screen.getByRole('menuitem', { name: /At the vehicle/ }));
    fireEvent.click(pin);
    fireEvent.keyDown(screen.getByRole('menuitem', { name: /At the vehicle/ }), { key: 'o' });
    expect(calls.marks).toEqual(['fond', 'engin', 'fond']);
    expect(screen.queryByRole('menu')).toBeNull();
  });

  it('offers no pin button without a way to mark', () => {
    mount(() => [entry('r', 'Remora', 'rov', 0, 0)], { onMarquerPoint: undefined });
    expect(screen.queryByRole('button', { name: /Mark a point/ })).toBeNull();
  });

  it('chooses a destination from the points, models and vehicles, or none, and follows another vehicle', () => {
    const { calls } = mount(() => [entry('r', 'Remora', 'rov', 0, 0), entry('s', 'Aurore', 'vessel', 0, 0)]);
    const open = () => fireEvent.click(screen.getByRole('button', { name: /^—/ }));
    open();
    expect(screen.getAllByText(/Points of interest|3D models|Vehicles/).map((n) => n.textContent)).toEqual(['Points of interest', '3D models', 'Vehicles']);
    fireEvent.click(screen.getByRole('menuitemcheckbox', { name: 'Wreck' }));
    open();
    fireEvent.click(screen.getByRole('menuitemcheckbox', { name: 'Aurore' }));
    open();
    fireEvent.click(screen.getByRole('menuitemcheckbox', { name: 'None' }));
    expect(calls.cible).toEqual([{ type: 'poi', id: 'p1' }, { type: 'vehicule', id: 's' }, null]);
    fireEvent.click(chooser('Remora'));
    fireEvent.click(screen.getByRole('menuitemcheckbox', { name: 'Aurore' }));
    expect(calls.suivre).toEqual(['s']);
  });

  it('closes with the close button, and leaves depth and altitude to the water column', () => {
    const { calls } = mount(() => [entry('r', 'Remora', 'rov', 0, 0), entry('s', 'Aurore', 'vessel', 0, -80)], { colonneMontree: true });
    expect(screen.queryByText('Depth')).toBeNull();
    expect(screen.queryByText('Altitude')).toBeNull();
    expect(within(figure('Vessel')).getByText('000°')).toBeTruthy();
    const close = screen.getByRole('button', { name: 'Hide the mission watch' });
    expect(close.title).toBe('Hide (Live ROV → View → Mission watch brings it back)');
    fireEvent.click(close);
    expect(calls.fermer).toBe(1);
  });
});
