import { createElement } from 'react';
import { act, cleanup, fireEvent, render, screen, within } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { CheckpointStore } from '../recording/checkpointStore';
import { createDiveVideoHold, type DiveVideoHold } from '../recording/diveVideoHold';
import { TraceRecorder } from '../recording/TraceRecorder';
import type { TraceSample } from '../recording/types';
import { makeTrace } from '../testing/traceFixtures';
import { fakeEntry, fakeRuntime, fakeVideo, RTSP, type FakeRuntime } from '../testing/panelFakes';
import { FleetRecordPanel, keepsVehiclesText, type FleetRecordPanelProps } from './FleetRecordPanel';
import { RecordPanel, type RecordPanelProps } from './RecordPanel';

vi.mock('../recording/traceStore', () => ({ discardDiveCheckpoints: async () => {}, releaseDiveCheckpoints: () => {} }));

const T0 = Date.UTC(2026, 2, 5, 14, 0, 0);
const flush = () => act(() => vi.advanceTimersByTimeAsync(0));
const tick = (ms: number) => act(() => vi.advanceTimersByTimeAsync(ms));
const button = (name: string | RegExp) => screen.getByRole('button', { name });
const box = (name: string) => screen.getByRole('checkbox', { name }) as HTMLInputElement;

let log: string[];
beforeEach(() => {
  vi.useFakeTimers({ now: T0 });
  log = [];
  vi.spyOn(console, 'error').mockImplementation(() => {});
});
afterEach(() => {
  cleanup();
  vi.useRealTimers();
  vi.restoreAllMocks();
});

function fleet(...names: string[]): FakeRuntime[] {
  return names.map((_, i) => fakeRuntime(`rov-${i + 1}`, log));
}

function mount(runtimes: FakeRuntime[], fields: Partial<FleetRecordPanelProps> = {}, hold?: DiveVideoHold) {
  const video = fakeVideo(log);
  const covering = new Set<string>();
  const props: FleetRecordPanelProps = {
    flotte: runtimes.map((r, i) => fakeEntry(r, `ROV ${i + 1}`, i === 0)),
    selectedVehicleId: 'rov-1',
    traces: [makeTrace({ id: 'a', name: 'Dive 03' })],
    onSaveRecording: vi.fn(async () => {}),
    videoSource: RTSP,
    onVideoRecordingActiveChange: vi.fn(),
    coverageRecordingDe: (id) => covering.has(id),
    onStartCoverageRecording: (id) => void (covering.add(id), log.push(`coverage ${id}`)),
    onStopCoverageRecording: (id) => void (covering.delete(id), log.push(`coverage stop ${id}`)),
    open: true,
    hold: hold ?? createDiveVideoHold(video.calls),
    ...fields,
  };
  const view = render(createElement(FleetRecordPanel, props));
  return { ...video, props, view };
}

describe('FleetRecordPanel: the table', () => {
  it('ticks by default what a receiving link can record, and keeps the tick rules', () => {
    const [a, b] = fleet('ROV 1', 'ROV 2');
    b.status = 'listening';
    mount([a, b]);
    const table = screen.getByRole('table', { name: 'What each vehicle records' });
    expect(within(table).getAllByRole('columnheader').map((h) => h.textContent)).toEqual(['Track', 'Coverage', 'Video']);
    expect([box('Track, ROV 1').checked, box('Coverage, ROV 1').checked, box('Video, ROV 1').checked]).toEqual([true, true, true]);
    expect(box('Track, ROV 2').checked).toBe(false);
    expect(screen.getByLabelText('Coverage not available for ROV 2').textContent).toBe('—');
    expect(screen.getByLabelText('Video not available for ROV 2').textContent).toBe('—');
    const start = button('Start recording') as HTMLButtonElement;
    fireEvent.click(box('Track, ROV 1'));
    expect(box('Video, ROV 1').checked).toBe(false);
    fireEvent.click(box('Coverage, ROV 1'));
    expect([start.disabled, start.title]).toEqual([true, 'Tick what to record first.']);
    fireEvent.click(box('Video, ROV 1'));
    expect([box('Track, ROV 1').checked, box('Video, ROV 1').checked, start.disabled]).toEqual([true, true, false]);
  });

  it('puts the video on the source’s vehicle and hides coverage without its calls', () => {
    const [a, b] = fleet('ROV 1', 'ROV 2');
    mount([a, b], { videoSource: { ...RTSP, vehicleId: 'rov-2' }, coverageRecordingDe: undefined });
    expect(screen.queryByRole('columnheader', { name: 'Coverage' })).toBeNull();
    expect(box('Video, ROV 2').checked).toBe(true);
    expect(screen.getByLabelText('Video not available for ROV 1')).toBeTruthy();
  });

  it('refuses to start while any vehicle replays', () => {
    const [a, b] = fleet('ROV 1', 'ROV 2');
    b.replaying = 't9';
    mount([a, b]);
    const start = button('Start recording') as HTMLButtonElement;
    expect([start.disabled, start.title]).toEqual([true, 'Not available while a replay is running.']);
    fireEvent.click(start);
    expect(a.recorder.isRecording()).toBe(false);
    expect(screen.getByText('Not while a replay runs: the viewport shows one vehicle source at a time.')).toBeTruthy();
  });
});

describe('FleetRecordPanel: one dive across the fleet', () => {
  it('records each ticked vehicle, names the empty track, and keeps a failed track pending under a locked name', async () => {
    const [a, b, c] = fleet('ROV 1', 'ROV 2', 'ROV 3');
    c.fixes = false;
    const failing = new Set(['rov-2']);
    const onSaveRecording = vi.fn(async (_name: string, _samples: TraceSample[], _video: unknown, vehicleId: string) => {
      if (failing.has(vehicleId)) throw new Error('CHECK constraint failed');
    });
    const { answer } = mount([a, b, c], { onSaveRecording });
    fireEvent.click(button('Start recording'));
    await flush();
    expect(log).toEqual(['track rov-1', 'coverage rov-1', 'track rov-2', 'track rov-3', 'video /tmp/velmora3-video-1.mp4']);
    answer(T0 + 700);
    await tick(2000);
    const rows = within(screen.getByRole('list', { name: 'Vehicles recording' })).getAllByRole('listitem');
    expect(rows.map((r) => r.textContent)).toEqual(['ROV 1Track · coverage · video3 pts', 'ROV 2Track3 pts', 'ROV 3Track0 pts']);
    expect(screen.getByText('Switching the vehicle above changes nothing here: the dive keeps its three vehicles.')).toBeTruthy();
    expect(screen.getByRole('timer', { name: 'Recording time' }).textContent).toBe('REC 0:02');
    fireEvent.click(button('Stop and save…'));
    await flush();
    expect(log.slice(5)).toEqual(['preview', 'coverage stop rov-1']);
    expect(screen.getByRole('status').textContent).toBe('No position from ROV 3 while recording: its track is not saved.');
    expect(screen.getByText('Recorded 2 tracks · 6 samples · video')).toBeTruthy();
    const name = screen.getByRole('textbox', { name: 'Name' }) as HTMLInputElement;
    expect(name.value).toBe('Dive 04');

    fireEvent.click(button('Save'));
    await flush();
    expect(onSaveRecording.mock.calls.map((call) => [call[0], call[3], call[2] === null])).toEqual([
      ['Dive 04', 'rov-1', false],
      ['Dive 04', 'rov-2', true],
    ]);
    expect(onSaveRecording.mock.calls[0][2]).toEqual({ stagingPath: '/tmp/velmora3-video-1.mp4', offsetMs: 700, sourceKind: 'rtsp' });
    expect(screen.getByRole('alert').textContent).toBe('Could not save this dive: ROV 2: CHECK constraint failed');
    expect(screen.getByText('Recorded 1 track · 3 samples')).toBeTruthy();
    expect([name.readOnly, name.title]).toEqual([true, 'Part of this dive is already saved under this name']);

    failing.delete('rov-2');
    fireEvent.click(button('Retry'));
    await flush();
    expect(onSaveRecording.mock.calls.slice(2).map((call) => [call[0], call[3]])).toEqual([['Dive 04', 'rov-2']]);
    expect(screen.queryByRole('group', { name: 'Stopped dive' })).toBeNull();
  });

  it('reads a lone failed track’s error without its vehicle, and confirms the discard of a dive with video', async () => {
    const [a, b] = fleet('ROV 1', 'ROV 2');
    b.status = 'disconnected';
    const onSaveRecording = vi.fn(async () => {
      throw new Error('disk full');
    });
    const { answer } = mount([a, b], { onSaveRecording });
    fireEvent.click(button('Start recording'));
    await flush();
    answer(T0 + 100);
    await tick(1000);
    expect(screen.getByText('Switching the vehicle above changes nothing here: the dive keeps its vehicle.')).toBeTruthy();
    fireEvent.click(button('Stop and save…'));
    fireEvent.click(button('Save'));
    await flush();
    expect(screen.getByRole('alert').textContent).toBe('Could not save this dive: disk full');
    fireEvent.click(button('Discard'));
    const dialog = screen.getByRole('dialog', { name: 'Discard this dive and its video?' });
    expect(within(dialog).getByText('1 track · 2 samples: the tracks and the video recorded with them are deleted. This cannot be undone.')).toBeTruthy();
    fireEvent.click(within(dialog).getByRole('button', { name: 'Discard' }));
    await flush();
    expect(log).toContain('discard /tmp/velmora3-video-1.mp4');
    expect(screen.queryByRole('group', { name: 'Stopped dive' })).toBeNull();
  });

  it('leaves a vehicle deleted mid-recording to the recovery', async () => {
    const [a, b, c] = fleet('ROV 1', 'ROV 2', 'ROV 3');
    const { props, view } = mount([a, b, c], { videoSource: null });
    fireEvent.click(button('Start recording'));
    await tick(2000);
    c.recorder.dispose();
    view.rerender(createElement(FleetRecordPanel, { ...props, flotte: props.flotte.slice(0, 2) }));
    fireEvent.click(button('Stop and save…'));
    expect(screen.getByText('Recorded 2 tracks · 6 samples')).toBeTruthy();
    expect(screen.queryByRole('status')).toBeNull();
    fireEvent.click(button('Save'));
    await flush();
    expect((props.onSaveRecording as ReturnType<typeof vi.fn>).mock.calls.map((call) => call[3])).toEqual(['rov-1', 'rov-2']);
  });

  it.each([
    [1, 'its vehicle'],
    [2, 'its two vehicles'],
    [10, 'its ten vehicles'],
    [12, 'its 12 vehicles'],
  ])('writes a dive of %s vehicles as %s', (n, text) => expect(keepsVehiclesText(n)).toBe(`Switching the vehicle above changes nothing here: the dive keeps ${text}.`));
});

describe('a dive the window’s leave already stopped', () => {
  // A failed "stop, save and leave" keeps the samples for its own retry; the panel must not store them too.
  it.each([
    { panel: 'fleet', covering: true },
    { panel: 'fleet', covering: false },
    { panel: 'single', covering: false },
  ])('is never taken again by the $panel panel (coverage still running: $covering)', async ({ panel, covering }) => {
    const [a, b] = fleet('ROV 1', 'ROV 2');
    const onSaveRecording = vi.fn(async () => {});
    const single = { runtime: a, traces: [], onSaveRecording, videoSource: null, onVideoRecordingActiveChange: vi.fn() };
    const fleetPanel = panel === 'fleet' ? mount([a, b], { onSaveRecording, videoSource: null }) : null;
    const view = fleetPanel?.view ?? render(createElement(RecordPanel, { ...single, hold: createDiveVideoHold(fakeVideo(log).calls) }));
    fireEvent.click(button('Start recording'));
    await tick(2000);
    expect(a.recorder.isRecording()).toBe(true);
    // The leave's stop: every running recorder hands its samples to the leave.
    for (const runtime of [a, b]) if (runtime.recorder.isRecording()) runtime.recorder.stop();
    if (fleetPanel && !covering) fleetPanel.props.onStopCoverageRecording!('rov-1');
    await tick(500);
    expect(screen.queryByRole('button', { name: 'Stop and save…' })).toBeNull();
    if (covering) fireEvent.click(button('Stop'));
    await flush();
    expect(screen.getByRole('button', { name: 'Start recording' })).toBeTruthy();
    expect(screen.queryByRole('group', { name: 'Stopped dive' })).toBeNull();
    expect(screen.queryByRole('status')).toBeNull();
    view.unmount();
    await flush();
    expect(onSaveRecording).not.toHaveBeenCalled();
  });
});

describe('the window’s video hold', () => {
  it('survives the single panel turning into the fleet panel mid-recording, and the stop attaches the video', async () => {
    const video = fakeVideo(log);
    const hold = createDiveVideoHold(video.calls);
    const [a, b] = fleet('ROV 1', 'ROV 2');
    const single: RecordPanelProps = {
      runtime: a,
      traces: [],
      onSaveRecording: vi.fn(),
      videoSource: RTSP,
      onVideoRecordingActiveChange: vi.fn(),
      hold,
    };
    const view = render(createElement(RecordPanel, single));
    fireEvent.click(button('Start recording'));
    await flush();
    const counter = hold.counter('rov-1');
    video.answer(T0 + 1200);
    await tick(3000);
    // A second vehicle joins: the window renders the fleet panel instead.
    const onSaveRecording = vi.fn(async () => {});
    const fleetProps: FleetRecordPanelProps = {
      flotte: [fakeEntry(a, 'ROV 1'), fakeEntry(b, 'ROV 2')],
      selectedVehicleId: 'rov-1',
      traces: [],
      onSaveRecording,
      videoSource: RTSP,
      onVideoRecordingActiveChange: vi.fn(),
      open: true,
      hold,
    };
    view.rerender(createElement(FleetRecordPanel, fleetProps));
    expect(hold.held()).toMatchObject({ vehicle: 'rov-1', stagingPath: '/tmp/velmora3-video-1.mp4', recordingStartedAtMs: T0 + 1200 });
    expect(hold.counter('rov-1')).toBe(counter);
    const rows = within(screen.getByRole('list', { name: 'Vehicles recording' })).getAllByRole('listitem');
    expect(rows.map((r) => r.textContent)).toEqual(['ROV 1Track · video4 pts']);
    fireEvent.click(button('Stop and save…'));
    expect(log.at(-1)).toBe('preview');
    expect(hold.held()).toBeNull();
    fireEvent.click(button('Save'));
    await flush();
    expect(onSaveRecording).toHaveBeenCalledWith('Dive 01', expect.any(Array), { stagingPath: '/tmp/velmora3-video-1.mp4', offsetMs: 1200, sourceKind: 'rtsp' }, 'rov-1');
  });

  it('hands the held recording to the window’s leave path, and voids one still starting', async () => {
    const video = fakeVideo(log);
    const hold = createDiveVideoHold(video.calls);
    expect(hold.startRecording('rov-1', RTSP, () => {}).started).toBe(true);
    expect(hold.startRecording('rov-2', RTSP, () => {}).started).toBe(false);
    expect(await hold.endHeldRecording()).toBeNull();
    video.answer(T0 + 10);
    await flush();
    expect(log).toEqual(['video /tmp/velmora3-video-1.mp4', 'preview', 'discard /tmp/velmora3-video-1.mp4']);
    hold.startRecording('rov-2', { kind: 'avfoundation', deviceName: 'Capture 1' }, () => {});
    await flush();
    video.answer(T0 + 20);
    await flush();
    expect(await hold.endHeldRecording()).toEqual({ stagingPath: '/tmp/velmora3-video-2.mp4', recordingStartedAtMs: T0 + 20, sourceKind: 'avfoundation' });
    expect(log.at(-1)).toBe('preview');
    expect(hold.held()).toBeNull();
  });
});

describe('the video the recorder’s checkpoints name', () => {
  type Step = 'answer' | 'fail' | 'bump' | 'release' | 'end' | 'active throws';
  const named = { stagingPath: '/tmp/velmora3-video-1.mp4', recordingStartedAtMs: T0 + 900, sourceKind: 'rtsp' };
  const cases: { name: string; steps: Step[]; heard: (typeof named | null)[] }[] = [
    { name: 'named at the answer, cleared when released', steps: ['answer', 'release'], heard: [named, null] },
    { name: 'cleared when the window ends the hold', steps: ['answer', 'end'], heard: [named, null] },
    { name: 'never named when the start counter voided the answer', steps: ['bump', 'answer'], heard: [] },
    { name: 'never named when the start failed', steps: ['fail'], heard: [] },
    { name: 'cleared when the file is discarded after the answer', steps: ['active throws', 'answer'], heard: [named, null] },
  ];
  it.each(cases)('$name', async ({ steps, heard }) => {
    const video = fakeVideo(log);
    const hold = createDiveVideoHold(video.calls);
    const calls: unknown[] = [];
    let throwOnActive = false;
    hold.startRecording('rov-1', RTSP, () => {
      if (throwOnActive) throw new Error('panel gone');
    }, { setVideo: (v) => calls.push(v) });
    await flush();
    for (const step of steps) {
      if (step === 'answer') video.answer(T0 + 900);
      if (step === 'fail') video.fail(new Error('no stream'));
      if (step === 'bump') hold.bump('rov-1');
      if (step === 'release') hold.release('rov-1');
      if (step === 'end') await hold.endHeldRecording();
      if (step === 'active throws') throwOnActive = true;
      await flush();
    }
    expect(calls).toEqual(heard);
  });

  it('is still named by the last checkpoint of a stopped dive, in both panels', async () => {
    for (const panel of ['single', 'fleet'] as const) {
      log.length = 0;
      const rows: { vehicle_id: string; video: string | null }[] = [];
      const store = new CheckpointStore(async (row) => void rows.push(row));
      const [a, b] = fleet('ROV 1', 'ROV 2');
      for (const r of [a, b]) r.recorder = new TraceRecorder({ projectId: 'p1', vehicleId: r.vehicleId }, { store });
      const video = fakeVideo(log);
      const hold = createDiveVideoHold(video.calls);
      const common = { traces: [], onSaveRecording: vi.fn(async () => {}), videoSource: RTSP, onVideoRecordingActiveChange: vi.fn(), hold };
      const view =
        panel === 'single'
          ? render(createElement(RecordPanel, { ...common, runtime: a } satisfies RecordPanelProps))
          : render(createElement(FleetRecordPanel, { ...common, flotte: [fakeEntry(a, 'ROV 1'), fakeEntry(b, 'ROV 2')], selectedVehicleId: 'rov-1', open: true }));
      fireEvent.click(button('Start recording'));
      await flush();
      video.answer(T0 + 900);
      await tick(2000);
      fireEvent.click(button('Stop and save…'));
      await flush();
      const own = rows.filter((r) => r.vehicle_id === 'rov-1');
      expect(own.length).toBeGreaterThan(0);
      expect(JSON.parse(own.at(-1)!.video ?? 'null')).toEqual({ stagingPath: '/tmp/velmora3-video-1.mp4', recordingStartedAtMs: T0 + 900, sourceKind: 'rtsp' });
      expect(rows.filter((r) => r.vehicle_id === 'rov-2').every((r) => r.video === null)).toBe(true);
      view.unmount();
    }
  });
});
