import { act, cleanup, fireEvent, render, screen, within } from '@testing-library/react';
import { createElement, useState } from 'react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { NO_STATE_TEXT } from '../broadcast/nmeaBroadcaster';
import type { CameraConfig, Vehicle } from '../vehicles/vehicleTypes';
import { BroadcastPanel } from './BroadcastPanel';
import { CameraConfigPanel } from './CameraConfigPanel';
import { clockText } from './monitorTexts';
import { NmeaMonitor } from './NmeaMonitor';
import { advance, flush, makeFleet, mountPanel, vehicle } from './testing/rovPanelFixture';
import { LAST_VEHICLE_TITLE, VehicleEditor, type VehicleEditorProps } from './VehicleEditor';

beforeEach(() => {
  vi.useFakeTimers({ now: new Date('2026-06-01T10:00:00Z') });
  localStorage.clear();
});
afterEach(() => {
  cleanup();
  vi.useRealTimers();
});

const typeNumber = (field: HTMLElement, text: string, commit: 'Enter' | 'blur' = 'Enter') => {
  fireEvent.change(field, { target: { value: text } });
  if (commit === 'Enter') fireEvent.keyDown(field, { key: 'Enter' });
  else fireEvent.blur(field);
};

describe('the Broadcast panel', () => {
  const renderBroadcast = (broadcaster: ReturnType<typeof makeFleet>['entries'][number]['runtime']['broadcaster'], summaries: string[]) => {
    const tree = (b: typeof broadcaster) => createElement(BroadcastPanel, { broadcaster: b, open: true, onResume: (text: string) => void summaries.push(text) });
    const view = render(tree(broadcaster));
    return { ...view, handOver: (b: typeof broadcaster) => view.rerender(tree(b)) };
  };

  it('sends the four sentences to the typed target while running, and tells each change of summary once', async () => {
    const fleet = makeFleet([{ id: 'a', name: 'ROV 1', port: 29500 }]);
    const { broadcaster, telemetrySource } = fleet.entries[0].runtime;
    const summaries: string[] = [];
    renderBroadcast(broadcaster, summaries);
    const host = screen.getByRole('textbox', { name: 'Target host' });
    fireEvent.change(host, { target: { value: ' localhost ' } });
    typeNumber(screen.getByLabelText('Target port'), '10110');
    typeNumber(screen.getByLabelText('Send rate'), '2');
    expect(screen.queryByText(/This computer receives its own broadcast/)).toBeNull();
    fireEvent.click(screen.getByRole('button', { name: 'Start broadcasting' }));
    await flush();
    expect(screen.getByRole('alert').textContent).toBe(NO_STATE_TEXT);
    expect(screen.getByText(/This computer receives its own broadcast/)).toBeTruthy();
    for (const name of ['Target host', 'Target port', 'Send rate']) expect(screen.getByLabelText(name)).toHaveProperty('disabled', true);

    telemetrySource.setTestPosition(-33.5, 151.25, 42.26, 359.6);
    await advance(1000);
    const ids = fleet.link.sent.map((s) => `${s.host}:${s.port} ${s.message.slice(1, 6)}`);
    expect(ids.slice(0, 4)).toEqual(['localhost:10110 GPGGA', 'localhost:10110 GPHDT', 'localhost:10110 GPVTG', 'localhost:10110 SDDPT']);
    expect(ids).toHaveLength(8);
    await advance(200);
    expect(screen.queryByRole('alert')).toBeNull();
    const sent = screen.getByText('Last sent').parentElement as HTMLElement;
    expect(within(sent).getAllByRole('definition').map((d) => d.textContent)).toEqual(['-33.50000, 151.25000', '42.3 m', '0°', '—']);

    fireEvent.click(screen.getByRole('button', { name: 'Stop broadcasting' }));
    await advance(1000);
    expect(fleet.link.sent).toHaveLength(8);
    expect(screen.queryByText('Last sent')).toBeNull();
    expect(screen.queryByText(/This computer receives its own broadcast/)).toBeNull();
    expect(screen.getByLabelText('Target port')).toHaveProperty('disabled', false);
    expect(summaries).toEqual(['Off', 'localhost:10110 · 2 Hz', 'Off']);
  });

  it("shows the running target of the broadcaster it is handed, and keeps Start off for a blank host", async () => {
    const fleet = makeFleet([{ id: 'a', name: 'ROV 1', port: 29500 }, { id: 'b', name: 'ROV 2', port: 29501 }]);
    const [first, second] = fleet.entries.map((e) => e.runtime.broadcaster);
    first.start({ targetHost: '10.0.0.9', targetPort: 10110, sendRateHz: 0.5 });
    const summaries: string[] = [];
    const view = renderBroadcast(second, summaries);
    expect((screen.getByRole('textbox', { name: 'Target host' }) as HTMLInputElement).value).toBe('127.0.0.1');
    fireEvent.change(screen.getByRole('textbox', { name: 'Target host' }), { target: { value: '   ' } });
    expect(screen.getByRole('button', { name: 'Start broadcasting' })).toHaveProperty('disabled', true);

    view.handOver(first);
    await flush();
    expect((screen.getByRole('textbox', { name: 'Target host' }) as HTMLInputElement).value).toBe('10.0.0.9');
    expect((screen.getByLabelText('Target port') as HTMLInputElement).value).toBe('10110');
    expect(screen.getByRole('button', { name: 'Stop broadcasting' })).toBeTruthy();
    view.handOver(second);
    await flush();
    expect((screen.getByRole('textbox', { name: 'Target host' }) as HTMLInputElement).value).toBe('127.0.0.1');
    expect(summaries).toEqual(['Off', '10.0.0.9:10110 · 0.5 Hz', 'Off']);
    first.stop();
  });

  it('puts its summary on the Setup tab\'s Broadcast fold', async () => {
    const fleet = makeFleet([{ id: 'a', name: 'ROV 1', port: 29500 }]);
    const { broadcaster } = fleet.entries[0].runtime;
    mountPanel(fleet, { broadcaster });
    fireEvent.click(screen.getByRole('tab', { name: 'Setup' }));
    const fold = screen.getByRole('button', { name: /^Broadcast/ });
    expect(fold.textContent).toBe('BroadcastOff');
    broadcaster.start({ targetHost: '127.0.0.1', targetPort: 29501, sendRateHz: 1 });
    await advance(200);
    expect(fold.textContent).toBe('Broadcast127.0.0.1:29501 · 1 Hz');
    broadcaster.stop();
  });
});

const CAMERA: CameraConfig = {
  id: 'cam-a', vehicleId: 'a', type: 'camera', name: 'Main', enabled: true, focalLengthMm: 4, sensorWidthMm: 6.17, sensorHeightMm: 4.55,
  portType: 'flat', waterRefractiveIndex: 1.333, coverageVisible: true, fovConeVisible: false,
  mountTransform: { x: 0, y: 0.1, z: -0.25, headingDeg: 0, pitchDeg: -45, rollDeg: 0 },
  lensProfile: { maker: 'later' },
};

describe('the camera settings', () => {
  // The window's part: a save is what the panel is handed back.
  function Window({ saves, initial }: { saves: CameraConfig[]; initial: CameraConfig | null }) {
    const [camera, setCamera] = useState(initial);
    return createElement(CameraConfigPanel, { cameraConfig: camera, onSaveCameraConfig: (c: CameraConfig) => void (saves.push(c), setCamera(c)) });
  }

  it('saves the whole config once per committed field, keeping what it does not know', () => {
    const saves: CameraConfig[] = [];
    render(createElement(Window, { saves, initial: CAMERA }));
    expect(screen.getByText('75°')).toBeTruthy();
    expect(screen.queryByRole('note')).toBeNull();
    const focal = screen.getByLabelText('Focal length');
    fireEvent.change(focal, { target: { value: '1' } });
    fireEvent.change(focal, { target: { value: '3' } });
    expect(saves).toHaveLength(0);
    fireEvent.keyDown(focal, { key: 'Enter' });
    expect(saves).toEqual([{ ...CAMERA, focalLengthMm: 3 }]);
    expect(screen.getByRole('note').textContent).toContain('(max ~97°)');

    typeNumber(screen.getByLabelText('Forward'), '0.5', 'blur');
    typeNumber(screen.getByLabelText('Forward'), '0', 'blur');
    fireEvent.click(screen.getByRole('radio', { name: 'Dome' }));
    fireEvent.click(screen.getByRole('switch', { name: 'Show footprint in the view' }));
    expect(saves.slice(1).map((c) => [c.mountTransform.z, c.portType, c.fovConeVisible])).toEqual([
      [-0.5, 'flat', false],
      [0, 'flat', false],
      [0, 'dome', false],
      [0, 'dome', true],
    ]);
    expect(Object.is(saves[2].mountTransform.z, -0)).toBe(false);
    expect(saves.at(-1)).toMatchObject({ lensProfile: { maker: 'later' }, focalLengthMm: 3, mountTransform: { y: 0.1, pitchDeg: -45 } });
    expect(screen.queryByRole('note')).toBeNull();
    expect(screen.queryByRole('radio', { name: 'None' })).toBeNull();
  });

  it('waits for a config, and offers "None" only while it is the stored port', () => {
    render(createElement(Window, { saves: [], initial: null }));
    expect(screen.getByText('Loading camera configuration…')).toBeTruthy();
    cleanup();
    render(createElement(Window, { saves: [], initial: { ...CAMERA, portType: 'none', focalLengthMm: 0 } }));
    expect(screen.getAllByRole('radio').map((r) => [r.textContent, r.getAttribute('aria-checked')])).toEqual([
      ['Flat', 'false'], ['Dome', 'false'], ['None', 'true'],
    ]);
    expect(screen.getByText('180°')).toBeTruthy();
  });
});

describe('the vehicle editor', () => {
  const three: Vehicle[] = [vehicle('a', 'Alpha'), { ...vehicle('b', 'Bravo'), color: '#3FB950' }, { ...vehicle('c', 'Charlie'), type: 'vessel' }];
  function renderEditor(vehicles: readonly Vehicle[], selected = vehicles[0].id) {
    const calls: unknown[][] = [];
    const call = (name: string) => (...args: unknown[]) => void calls.push([name, ...args]);
    const props: VehicleEditorProps = {
      vehicles, selectedVehicleId: selected, onSelectedVehicleIdChange: call('select'),
      modelAssets: [{ id: 'm1', name: 'Work class.glb' }],
      onAddVehicle: call('add'), onRenameVehicle: call('rename'), onChangeVehicleType: call('type'), onChangeVehicleModel: call('model'),
      onChangeVehicleColor: call('colour'), onDuplicateVehicle: call('duplicate'), onDeleteVehicle: call('delete'),
    };
    render(createElement(VehicleEditor, props));
    return calls;
  }

  it('hands every edit of the selected vehicle to the window with its arguments', () => {
    const calls = renderEditor(three, 'b');
    const list = screen.getAllByRole('button', { pressed: undefined }).filter((b) => b.hasAttribute('aria-pressed'));
    expect(list.map((b) => [b.textContent, b.getAttribute('aria-pressed')])).toEqual([['AlphaROV', 'false'], ['BravoROV', 'true'], ['CharlieVessel', 'false']]);
    fireEvent.click(list[2]);
    fireEvent.click(screen.getByRole('button', { name: '+ Add vehicle' }));
    const name = screen.getByRole('textbox', { name: 'Name' }) as HTMLInputElement;
    fireEvent.change(name, { target: { value: '  Bravo 2  ' } });
    fireEvent.keyDown(name, { key: 'Enter' });
    fireEvent.click(screen.getByRole('radio', { name: 'Vessel' }));
    fireEvent.click(screen.getByRole('button', { name: '3D model: Default (built-in)' }));
    fireEvent.click(screen.getByRole('option', { name: 'Work class.glb' }));
    const swatches = within(screen.getByRole('radiogroup', { name: 'Colour' })).getAllByRole('radio');
    expect(swatches.filter((s) => s.getAttribute('aria-checked') === 'true').map((s) => s.title)).toEqual(['#3fb950']);
    fireEvent.click(swatches[2]);
    const custom = screen.getByTitle('Custom colour');
    fireEvent.input(custom, { target: { value: '#102030' } });
    fireEvent.input(custom, { target: { value: '#112233' } });
    expect(calls.filter((c) => c[0] === 'colour')).toHaveLength(1);
    fireEvent.change(custom, { target: { value: '#112233' } });
    fireEvent.click(screen.getByRole('button', { name: 'Duplicate' }));
    fireEvent.click(screen.getByRole('button', { name: 'Delete vehicle' }));
    expect(calls).toEqual([
      ['select', 'c'], ['add'], ['rename', 'b', 'Bravo 2'], ['type', 'b', 'vessel'], ['model', 'b', 'm1'],
      ['colour', 'b', '#a855f7'], ['colour', 'b', '#112233'], ['duplicate', 'b'], ['delete', 'b'],
    ]);
  });

  it('puts an emptied name back, and keeps the only vehicle of a project', () => {
    const calls = renderEditor([vehicle('a', 'ROV 1')]);
    const name = screen.getByRole('textbox', { name: 'Name' }) as HTMLInputElement;
    fireEvent.change(name, { target: { value: '   ' } });
    fireEvent.blur(name);
    expect(name.value).toBe('ROV 1');
    const remove = screen.getByRole('button', { name: 'Delete vehicle' });
    expect([remove.hasAttribute('disabled'), remove.title]).toEqual([true, LAST_VEHICLE_TITLE]);
    fireEvent.click(screen.getByRole('button', { name: '3D model: Default (built-in)' }));
    expect(screen.getAllByRole('option').map((o) => o.textContent)).toEqual(['Default (built-in)', 'Work class.glb']);
    expect(calls).toEqual([]);
  });
});

describe('the NMEA monitor', () => {
  async function listening() {
    const fleet = makeFleet([{ id: 'a', name: 'ROV 1', port: 29500 }]);
    const source = fleet.entries[0].runtime.telemetrySource;
    await act(() => source.start('0.0.0.0', 29500));
    return { fleet, source };
  }

  it('shows the last 200 datagrams newest first, a sender\'s markup as text', async () => {
    const { fleet, source } = await listening();
    const at = Date.now();
    for (let i = 0; i < 200; i++) fleet.link.message(29500, `$GPHDT,${i}.0,T*00`, at + i);
    fleet.link.message(29500, '<b>bold</b><img src=x onerror=alert(1)>', at + 200);
    render(createElement(NmeaMonitor, { source, open: true }));
    await advance(300);
    expect(screen.getByText(/^Last 200 raw messages received \(newest first\)/)).toBeTruthy();
    const rows = screen.getAllByRole('listitem');
    expect(rows).toHaveLength(200);
    expect(rows[0].textContent).toBe(`${clockText(at + 200)}Malformed<b>bold</b><img src=x onerror=alert(1)>`);
    expect(rows[0].querySelector('b, img')).toBeNull();
    expect(rows[1].textContent).toMatch(/Checksum\$GPHDT,199\.0,T\*00$/);
    expect(rows[199].textContent).toMatch(/\$GPHDT,1\.0,T\*00$/);
  });

  it('reads the log only while its fold and the panel are open, and leaves no timer behind', async () => {
    const { fleet, source } = await listening();
    const reads = vi.spyOn(source, 'getMonitorLog');
    const timersBefore = vi.getTimerCount();
    const view = mountPanel(fleet);
    await advance(1000);
    expect(reads).not.toHaveBeenCalledTimes(0);
    reads.mockClear();
    await advance(1000);
    expect(reads).toHaveBeenCalledTimes(0);
    expect(screen.getByText('No messages received yet.')).toBeTruthy();

    fireEvent.click(screen.getByRole('button', { name: 'Diagnostics' }));
    fleet.link.message(29500, '$GPHDT,10.0,T*00', Date.now());
    await advance(300);
    expect(screen.getByText(/^Last 1 raw messages/)).toBeTruthy();
    expect(reads.mock.calls.length).toBeGreaterThan(0);

    view.update({ open: false });
    await flush();
    reads.mockClear();
    await advance(1000);
    expect(reads).toHaveBeenCalledTimes(0);
    view.update({ open: true });
    fireEvent.click(screen.getByRole('button', { name: 'Diagnostics' }));
    await flush();
    reads.mockClear();
    await advance(1000);
    expect(reads).toHaveBeenCalledTimes(0);

    view.unmount();
    expect(vi.getTimerCount()).toBe(timersBefore);
  });
});
