import { createElement } from 'react';
import { act, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { makeTrace, samples } from '../testing/traceFixtures';
import { TraceReplayControls } from './TraceReplayControls';
import { TraceReplayer } from './TraceReplayer';

const host = vi.hoisted(() => ({ sent: [] as unknown[] }));
vi.mock('../../shell/bridge', async (original) => ({ ...(await original<object>()), isInsideHost: () => true }));
vi.mock('../../video', () => ({
  ensureVideoWindow: async () => {},
  emitVideoReplayLoad: async (videoPath: string | null) => void host.sent.push({ load: videoPath }),
  emitVideoSync: async (payload: unknown) => void host.sent.push(payload),
}));

const T0 = Date.UTC(2026, 2, 5, 14, 0, 0);
let now = 0;

beforeEach(() => {
  vi.useFakeTimers();
  now = 1_000_000;
  host.sent.length = 0;
});
afterEach(() => vi.useRealTimers());

function mount(fields: Parameters<typeof makeTrace>[0]) {
  const trace = makeTrace(fields);
  const replayer = new TraceReplayer('rov', () => now);
  replayer.loadTrace(trace);
  const onStop = vi.fn();
  const view = render(createElement(TraceReplayControls, { replayer, trace, onStop }));
  return { replayer, onStop, view };
}

describe('TraceReplayControls', () => {
  it('shows the track, seeks, sets the speed and stops', async () => {
    // 6 h: the first and last of 21,601 samples a second apart.
    const points = samples(T0, 21_601);
    const { replayer, onStop } = mount({ id: 't1', points });
    expect(screen.getByRole('group', { name: 'Replay of Dive 03' })).toBeTruthy();
    expect(screen.getByText('Replaying Dive 03')).toBeTruthy();
    fireEvent.change(screen.getByRole('slider', { name: 'Replay position' }), { target: { value: '65000' } });
    expect(replayer.getElapsedMs()).toBe(65_000);
    expect(screen.getByText('1:05 / 360:00')).toBeTruthy();
    fireEvent.click(screen.getByRole('radio', { name: '5×' }));
    expect(replayer.getSpeedMultiplier()).toBe(5);
    fireEvent.click(screen.getByRole('button', { name: 'Play' }));
    now += 2000;
    await act(() => vi.advanceTimersByTimeAsync(200));
    expect(screen.getByText('1:15 / 360:00')).toBeTruthy();
    expect(screen.getByRole('button', { name: 'Pause' })).toBeTruthy();
    fireEvent.click(screen.getByRole('button', { name: 'Stop replay' }));
    expect(onStop).toHaveBeenCalledTimes(1);
    expect(host.sent).toEqual([]);
  });

  it('keeps its own video in step, at the replay speed, and unloads it at unmount', async () => {
    const videoPath = 'projects/p1/traces/t1/video.mp4';
    const { replayer, view } = mount({ id: 't1', points: samples(T0, 120), videoPath, videoOffsetMs: 30_000 });
    await act(() => vi.advanceTimersByTimeAsync(0));
    replayer.seekTo(60_000);
    replayer.setSpeedMultiplier(2);
    replayer.play();
    await act(() => vi.advanceTimersByTimeAsync(200));
    replayer.pause();
    await act(() => vi.advanceTimersByTimeAsync(200));
    view.unmount();
    await act(() => vi.advanceTimersByTimeAsync(0));
    expect(host.sent).toEqual([
      { load: videoPath },
      { playing: true, targetTimeSec: 30, playbackRate: 2 },
      { playing: false, targetTimeSec: 30, playbackRate: 2 },
      { load: null },
    ]);
  });
});
