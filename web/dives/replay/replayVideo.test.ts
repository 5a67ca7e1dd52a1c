import { act, renderHook } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { diveVideoTarget, trackVideoTarget, usableVideoPath, useReplayVideo } from './replayVideo';

const host = vi.hoisted(() => ({ inside: true, sent: [] as unknown[], ensure: vi.fn<() => Promise<void>>() }));
vi.mock('../../shell/bridge', () => ({ isInsideHost: () => host.inside }));
vi.mock('../../video', () => ({
  ensureVideoWindow: () => host.ensure(),
  emitVideoReplayLoad: async (videoPath: string | null) => void host.sent.push({ load: videoPath }),
  emitVideoSync: async (payload: unknown) => void host.sent.push(payload),
}));

beforeEach(() => {
  vi.useFakeTimers();
  host.inside = true;
  host.sent.length = 0;
  host.ensure.mockReset().mockResolvedValue(undefined);
});
afterEach(() => vi.useRealTimers());

describe('video targets', () => {
  it.each([
    // elapsed, playing, track offset, video offset -> playing, seconds
    [0, true, 0, 30_000, false, 0],
    [29_000, true, 0, 30_000, false, 0],
    [60_000, true, 0, 30_000, true, 30],
    [60_000, false, 0, 30_000, false, 30],
    [60_000, true, 0, null, true, 60],
    [100_000, true, 40_000, 30_000, true, 30],
    [50_000, true, 40_000, 30_000, false, 0],
  ])('dive at %s ms (playing %s, track at %s, video at %s)', (elapsed, playing, offset, video, expPlaying, expSec) => {
    expect(diveVideoTarget(elapsed, playing, offset, video)).toEqual({ playing: expPlaying, targetTimeSec: expSec });
    if (offset === 0) expect(trackVideoTarget(elapsed, playing, video)).toEqual({ playing: expPlaying, targetTimeSec: expSec });
  });

  it.each([
    ['projects/p1/traces/t1/video.mp4', 'projects/p1/traces/t1/video.mp4'],
    ['projects/p2/traces/t1/video.mp4', null],
    ['projects/p1/traces/../video.mp4', null],
    ['projects/p1/traces/t1/../../p2/video.mp4', null],
    ['/etc/projects/p1/traces/t1/video.mp4', null],
    ['projects/p1/traces/t1\\x/video.mp4', null],
    ['projects/p1/traces/t1/other.mp4', null],
  ])('plays %s only when it is the track own file', (videoPath, expected) => {
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => {});
    expect(usableVideoPath({ projectId: 'p1', videoPath })).toBe(expected);
    expect(warn).toHaveBeenCalledTimes(expected === null ? 1 : 0);
    warn.mockRestore();
  });
});

describe('useReplayVideo', () => {
  const target = (rate: number) => () => ({ playing: true, targetTimeSec: 3, playbackRate: rate });

  it('opens the window before loading, syncs every 200 ms and unloads at unmount', async () => {
    let opened = () => {};
    host.ensure.mockReturnValue(new Promise<void>((resolve) => (opened = resolve)));
    let rate = 1;
    const { unmount } = renderHook(() => useReplayVideo('projects/p1/traces/t1/video.mp4', () => target(rate)()));
    await act(() => vi.advanceTimersByTimeAsync(400));
    expect(host.sent).toEqual([]);
    await act(async () => opened());
    expect(host.sent).toEqual([{ load: 'projects/p1/traces/t1/video.mp4' }]);
    await act(() => vi.advanceTimersByTimeAsync(200));
    rate = 2;
    await act(() => vi.advanceTimersByTimeAsync(200));
    unmount();
    await act(() => vi.advanceTimersByTimeAsync(400));
    expect(host.sent.slice(1)).toEqual([
      { playing: true, targetTimeSec: 3, playbackRate: 1 },
      { playing: true, targetTimeSec: 3, playbackRate: 2 },
      { load: null },
    ]);
  });

  it('touches nothing outside the host, and writes a failure once', async () => {
    host.inside = false;
    renderHook(() => useReplayVideo('projects/p1/traces/t1/video.mp4', target(1)));
    await act(() => vi.advanceTimersByTimeAsync(1000));
    expect([host.ensure.mock.calls.length, host.sent.length]).toEqual([0, 0]);
    host.inside = true;
    host.ensure.mockRejectedValue(new Error('no window'));
    const error = vi.spyOn(console, 'error').mockImplementation(() => {});
    renderHook(() => useReplayVideo('projects/p1/traces/t1/video.mp4', target(1)));
    await act(() => vi.advanceTimersByTimeAsync(1000));
    expect(error).toHaveBeenCalledTimes(1);
    expect(error.mock.calls[0][0]).toBe("Couldn't show the dive video: ");
    error.mockRestore();
  });

  it('lets the last replay to load a video own the window', async () => {
    const first = renderHook(() => useReplayVideo('projects/p1/traces/a/video.mp4', () => ({ playing: true, targetTimeSec: 1 })));
    await act(() => vi.advanceTimersByTimeAsync(200));
    const second = renderHook(() => useReplayVideo('projects/p1/traces/b/video.mp4', () => ({ playing: true, targetTimeSec: 2 })));
    await act(() => vi.advanceTimersByTimeAsync(0));
    host.sent.length = 0;
    await act(() => vi.advanceTimersByTimeAsync(400));
    first.unmount();
    await act(() => vi.advanceTimersByTimeAsync(0));
    expect(host.sent).toEqual([
      { playing: true, targetTimeSec: 2 },
      { playing: true, targetTimeSec: 2 },
    ]);
    second.unmount();
    await act(() => vi.advanceTimersByTimeAsync(0));
    expect(host.sent.at(-1)).toEqual({ load: null });
  });
});
