import { act, render } from '@testing-library/react';
import { createElement, Profiler, StrictMode } from 'react';
import { vi } from 'vitest';
import { VehicleManager } from '../../telemetry/vehicleManager';
import { FakeUdpLink } from '../../udp/testing/fakeUdpLink';
import type { FleetEntry } from '../../vehicles/fleetEntry';
import type { UdpTransport, Vehicle } from '../../vehicles/vehicleTypes';
import { RovPanel } from '../RovPanel';
import type { RovPanelProps } from '../rovPanelProps';

export const PROJECT = 'p1';

export function vehicle(id: string, name: string): Vehicle {
  return { id, projectId: PROJECT, name, type: 'rov', modelAssetId: null, color: '#ff6b1a', createdAt: '', updatedAt: '' };
}

/** A window's fleet over a real manager on the fake host link. */
export function makeFleet(specs: { id: string; name: string; port: number; bindAddress?: string }[]) {
  const link = new FakeUdpLink();
  const manager = new VehicleManager(() => null, () => null, { link });
  const vehicles = specs.map((s) => vehicle(s.id, s.name));
  const entries: FleetEntry[] = specs.map((s) => ({
    id: s.id,
    nom: s.name,
    couleur: '#ff6b1a',
    type: 'rov',
    runtime: manager.addVehicle({ id: s.id }),
    transport: { kind: 'udp', bindAddress: s.bindAddress ?? '0.0.0.0', port: s.port },
    camera: null,
  }));
  return { link, manager, vehicles, entries };
}

export const flush = () => act(async () => {
  await vi.advanceTimersByTimeAsync(0);
});
export const advance = (ms: number) => act(async () => {
  await vi.advanceTimersByTimeAsync(ms);
});

export function mountPanel(fleet: ReturnType<typeof makeFleet>, over: Partial<RovPanelProps> = {}) {
  const saved: UdpTransport[] = [];
  const savedFor: [string, UdpTransport][] = [];
  const commits = { n: 0 };
  const first = fleet.entries[0];
  const props = (o: Partial<RovPanelProps> = {}): RovPanelProps => ({
    open: true,
    navigationService: first.runtime.telemetrySource,
    transport: first.transport,
    onSaveTransport: async (t) => void saved.push(t),
    terrain: null,
    projector: null,
    vehicles: fleet.vehicles,
    selectedVehicleId: first.id,
    onSelectedVehicleIdChange: () => undefined,
    display: { visible: true, sizeMultiplier: 1, trailVisible: true, follow: false },
    onDisplayChange: () => undefined,
    onClearTrail: () => undefined,
    defaultTestPosition: null,
    onFocusVehicle: () => undefined,
    onClose: () => undefined,
    flotte: fleet.entries,
    projetId: PROJECT,
    onSaveTransportDe: async (id, t) => void savedFor.push([id, t]),
    ...over,
    ...o,
  });
  const tree = (o: Partial<RovPanelProps>) =>
    createElement(StrictMode, null, createElement(Profiler, { id: 'rov', onRender: () => void commits.n++ }, createElement(RovPanel, props(o))));
  const view = render(tree({}));
  return { ...view, saved, savedFor, commits, update: (o: Partial<RovPanelProps>) => view.rerender(tree(o)) };
}
