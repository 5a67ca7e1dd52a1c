import { createElement } from 'react';
import { act, cleanup, fireEvent, render, screen, within } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { createDiveVideoHold, type DiveVideoHold } from '../recording/diveVideoHold';
import { makeTrace } from '../testing/traceFixtures';
import { fakeRuntime, fakeVideo, RTSP, type FakeRuntime } from '../testing/panelFakes';
import { RecordPanel, type RecordPanelProps } from './RecordPanel';
import type { CoverageControl } from './types';

const checkpoints = vi.hoisted(() => ({ discarded: [] as number[][], released: [] as number[][], failDiscard: false }));
vi.mock('../recording/traceStore', () => ({
  discardDiveCheckpoints: async (samples: { timestamp: number }[]) => {
    checkpoints.discarded.push(samples.map((s) => s.timestamp));
    if (checkpoints.failDiscard) throw new Error('database is locked');
  },
  releaseDiveCheckpoints: (samples: { timestamp: number }[]) => void checkpoints.released.push(samples.map((s) => s.timestamp)),
}));

const T0 = Date.UTC(2026, 2, 5, 14, 0, 0);
const flush = () => act(() => vi.advanceTimersByTimeAsync(0));
const tick = (ms: number) => act(() => vi.advanceTimersByTimeAsync(ms));
const button = (name: string | RegExp) => screen.getByRole('button', { name });
const line = (name: string) => screen.getByText(name, { selector: 'dt' }).nextElementSibling!.textContent;

let log: string[];
let errors: ReturnType<typeof vi.spyOn>;
beforeEach(() => {
  vi.useFakeTimers({ now: T0 });
  log = [];
  checkpoints.discarded.length = 0;
  checkpoints.released.length = 0;
  checkpoints.failDiscard = false;
  errors = vi.spyOn(console, 'error').mockImplementation(() => {});
  vi.spyOn(console, 'warn').mockImplementation(() => {});
});
afterEach(() => {
  cleanup();
  vi.useRealTimers();
  vi.restoreAllMocks();
});

function coverage(fields: Partial<CoverageControl> = {}): CoverageControl {
  const control: CoverageControl = {
    disponible: true,
    raison: null,
    enCours: false,
    onStart: () => {
      log.push('coverage');
      control.enCours = true;
    },
    onStop: () => {
      log.push('coverage stop');
      control.enCours = false;
    },
    ...fields,
  };
  return control;
}

function mount(fields: Omit<Partial<RecordPanelProps>, 'runtime'> & { runtime?: FakeRuntime; hold?: DiveVideoHold } = {}) {
  const video = fakeVideo(log);
  const runtime = fields.runtime ?? fakeRuntime('rov-1', log);
  const props: RecordPanelProps = {
    runtime,
    traces: [makeTrace({ id: 'a', name: 'Dive 03' }), makeTrace({ id: 'b', name: 'Survey A' })],
    onSaveRecording: vi.fn(async () => {}),
    videoSource: RTSP,
    onVideoRecordingActiveChange: vi.fn(),
    hold: fields.hold ?? createDiveVideoHold(video.calls),
    ...fields,
  };
  const view = render(createElement(RecordPanel, props));
  return { ...video, runtime, props, view, rerender: (change: Partial<RecordPanelProps>) => view.rerender(createElement(RecordPanel, { ...props, ...change })) };
}

describe('RecordPanel: starting and stopping', () => {
  it('starts coverage, then the track, then the video, and stops into a pending dive with the video attached', async () => {
    const { props, runtime, answer } = mount({ couverture: coverage() });
    expect(screen.getByText('recorded with the track')).toBeTruthy();
    fireEvent.click(button('Start recording'));
    await flush();
    expect(log).toEqual(['coverage', 'track rov-1', 'video /tmp/velmora3-video-1.mp4']);
    expect([line('Camera coverage'), line('Video')]).toEqual(['recording', 'recording']);
    const startedAt = T0 + 1500;
    answer(startedAt);
    await flush();
    expect(props.onVideoRecordingActiveChange).toHaveBeenLastCalledWith(true);
    await tick(3000);
    expect(line('Dive track')).toBe('4 pts');
    expect(screen.getByRole('timer', { name: 'Recording time' }).textContent).toBe('REC 0:03');
    fireEvent.click(button('Stop and save…'));
    expect(log.slice(3)).toEqual(['coverage stop', 'preview']);
    expect(props.onVideoRecordingActiveChange).toHaveBeenLastCalledWith(false);
    expect(screen.getByText('Recorded 4 samples · video')).toBeTruthy();
    const name = screen.getByRole('textbox', { name: 'Name' }) as HTMLInputElement;
    expect(name.value).toBe('Dive 04');
    fireEvent.keyDown(name, { key: 'Enter' });
    await flush();
    const samples = runtime.recorder.stop();
    expect(props.onSaveRecording).toHaveBeenCalledWith('Dive 04', expect.any(Array), { stagingPath: '/tmp/velmora3-video-1.mp4', offsetMs: startedAt - T0, sourceKind: 'rtsp' }, 'rov-1');
    expect(samples).toHaveLength(4);
    expect(screen.queryByText(/^Recorded/)).toBeNull();
  });

  it.each([
    { restart: 'works', preview: false, expected: ['preview', 'discard /tmp/velmora3-video-1.mp4'] },
    { restart: 'fails', preview: true, expected: ['preview', 'stop', 'discard /tmp/velmora3-video-1.mp4'] },
  ])('voids a video start that answers after the stop (the restart $restart)', async ({ preview, expected }) => {
    const { props, answer, failing } = mount();
    failing.preview = preview;
    fireEvent.click(button('Start recording'));
    await flush();
    fireEvent.click(button('Stop and save…'));
    expect(screen.getByText('Recorded 1 samples')).toBeTruthy();
    log.length = 0;
    answer(T0 + 900);
    await flush();
    expect(log).toEqual(expected);
    expect(props.onVideoRecordingActiveChange).not.toHaveBeenCalledWith(true);
  });

  it('records without video when the video does not start', async () => {
    const { fail, props } = mount();
    fireEvent.click(button('Start recording'));
    await flush();
    fail(new Error('Connection refused'));
    await flush();
    expect(screen.getByRole('alert').textContent).toBe('Video recording did not start: Connection refused');
    expect(log).toContain('discard /tmp/velmora3-video-1.mp4');
    expect(line('Video')).toBe('not recorded');
    fireEvent.click(button('Stop and save…'));
    expect(screen.getByText('Recorded 1 samples')).toBeTruthy();
    fireEvent.click(button('Save'));
    await flush();
    expect(props.onSaveRecording).toHaveBeenCalledWith('Dive 04', expect.any(Array), null, 'rov-1');
  });

  it.each([
    { video: true, text: 'No position received while recording: nothing to save, and its video was discarded.', discarded: ['discard /tmp/velmora3-video-1.mp4'] },
    { video: false, text: 'No position received while recording: nothing to save.', discarded: [] },
  ])('stops a run without fixes into its notice (video $video)', async ({ video, text, discarded }) => {
    const runtime = fakeRuntime('rov-1', log);
    runtime.fixes = false;
    const { answer } = mount({ runtime, videoSource: video ? RTSP : null });
    fireEvent.click(button('Start recording'));
    await flush();
    if (video) answer(T0 + 400);
    await tick(2000);
    fireEvent.click(button('Stop and save…'));
    await flush();
    expect(screen.getByRole('status').textContent).toBe(text);
    expect(log.filter((l) => l.startsWith('discard'))).toEqual(discarded);
    expect(screen.queryByRole('textbox', { name: 'Name' })).toBeNull();
  });

  it('refuses to start while the runtime replays a track', async () => {
    const runtime = fakeRuntime('rov-1', log);
    runtime.replaying = 't1';
    mount({ runtime });
    const start = button('Start recording') as HTMLButtonElement;
    expect(start.disabled).toBe(true);
    expect(start.title).toBe('Not available while a replay is running.');
    expect(screen.getByText('Not while a replay runs: the viewport shows one vehicle source at a time.')).toBeTruthy();
    runtime.replaying = null;
    await tick(500);
    expect(start.disabled).toBe(false);
  });

  it('shows the idle switches, the coverage reasons and the video line', () => {
    const { rerender } = mount({ couverture: coverage({ disponible: false, raison: 'No camera on this vehicle: set it in Setup › Camera' }) });
    expect(screen.getByRole('switch', { name: /Camera coverage/ }).closest('fieldset')!.disabled).toBe(true);
    expect(screen.getByText('No camera on this vehicle: set it in Setup › Camera')).toBeTruthy();
    fireEvent.click(screen.getByRole('switch', { name: 'Dive track' }));
    expect(screen.getByText('only with the track')).toBeTruthy();
    const start = button('Start recording') as HTMLButtonElement;
    expect([start.disabled, start.title]).toEqual([true, 'Turn on the track or the coverage first.']);
    rerender({ videoSource: null });
    expect(screen.getByText('with the track while a feed is on')).toBeTruthy();
    rerender({ couverture: undefined });
    expect(screen.queryByRole('switch', { name: /Camera coverage/ })).toBeNull();
  });
});

describe('RecordPanel: pending dives', () => {
  async function stopped(fields: Omit<Partial<RecordPanelProps>, 'runtime'> = {}, withVideo = false) {
    const mounted = mount(fields);
    fireEvent.click(button('Start recording'));
    await flush();
    if (withVideo) mounted.answer(T0 + 200);
    await tick(2000);
    fireEvent.click(button('Stop and save…'));
    await flush();
    return mounted;
  }

  it('shows Saving…, then the failure with Retry, then saves the trimmed name', async () => {
    const saves: { resolve: () => void; reject: (e: unknown) => void }[] = [];
    const onSaveRecording = vi.fn(() => new Promise<void>((resolve, reject) => void saves.push({ resolve, reject })));
    await stopped({ onSaveRecording });
    fireEvent.change(screen.getByRole('textbox', { name: 'Name' }), { target: { value: '  North wall  ' } });
    fireEvent.click(button('Save'));
    expect((button('Saving…') as HTMLButtonElement).disabled).toBe(true);
    expect((button('Discard') as HTMLButtonElement).disabled).toBe(true);
    saves[0].reject(new Error('disk I/O error'));
    await flush();
    expect(screen.getByRole('alert').textContent).toBe('Could not save this dive: disk I/O error');
    fireEvent.click(button('Retry'));
    saves[1].reject(new Error(''));
    await flush();
    expect(screen.getByRole('alert').textContent).toBe('Could not save this dive: Unknown error');
    fireEvent.change(screen.getByRole('textbox', { name: 'Name' }), { target: { value: '   ' } });
    fireEvent.click(button('Retry'));
    saves[2].resolve();
    await flush();
    expect(onSaveRecording.mock.calls.map((c) => (c as unknown[])[0])).toEqual(['North wall', 'North wall', 'Untitled track']);
    expect(screen.queryByRole('group', { name: 'Stopped dive' })).toBeNull();
  });

  it('counts the dives waiting after the shown one', async () => {
    await stopped();
    fireEvent.click(button('Start recording'));
    await tick(1000);
    fireEvent.click(button('Stop and save…'));
    expect(screen.getByText('1 more dive waits to be saved after this one.')).toBeTruthy();
    expect((screen.getByRole('textbox', { name: 'Name' }) as HTMLInputElement).value).toBe('Dive 04');
    fireEvent.click(button('Start recording'));
    await tick(1000);
    fireEvent.click(button('Stop and save…'));
    expect(screen.getByText('2 more dives wait to be saved after this one.')).toBeTruthy();
  });

  it('confirms the discard of a dive with video, then clears its video and checkpoints, logging what fails', async () => {
    const { failing } = await stopped({}, true);
    fireEvent.click(button('Discard'));
    const dialog = screen.getByRole('dialog', { name: 'Discard this recording and its video?' });
    expect(within(dialog).getByText('3 samples and the video recorded with them are deleted. This cannot be undone.')).toBeTruthy();
    fireEvent.click(within(dialog).getByRole('button', { name: 'Cancel' }));
    expect(screen.getByText('Recorded 3 samples · video')).toBeTruthy();
    failing.discard = true;
    checkpoints.failDiscard = true;
    fireEvent.click(button('Discard'));
    fireEvent.click(within(screen.getByRole('dialog')).getByRole('button', { name: 'Discard' }));
    await flush();
    expect(screen.queryByText(/^Recorded/)).toBeNull();
    expect(log).toContain('discard /tmp/velmora3-video-1.mp4');
    expect(checkpoints.discarded).toEqual([[T0, T0 + 1000, T0 + 2000]]);
    expect(errors.mock.calls).toEqual([
      ["Could not delete the discarded dive's video:", 'busy file'],
      ["Could not clear the discarded dive's checkpoints:", 'database is locked'],
    ]);
  });

  it('saves its pending dives when it unmounts, releasing the sessions of one that fails', async () => {
    const onSaveRecording = vi.fn(async (name: string) => {
      if (name === 'Dive 05') throw new Error('no such table: rov_traces');
    });
    const { view } = await stopped({ onSaveRecording });
    fireEvent.click(button('Start recording'));
    await tick(1000);
    fireEvent.click(button('Stop and save…'));
    view.unmount();
    await flush();
    expect(onSaveRecording.mock.calls.map((c) => c[0])).toEqual(['Dive 04', 'Dive 05']);
    expect(errors).toHaveBeenCalledWith('Dive "Dive 05" could not be saved when the panel closed: no such table: rov_traces');
    expect(checkpoints.released).toEqual([[T0 + 2000, T0 + 3000]]);
  });
});
