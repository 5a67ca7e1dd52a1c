import { describe, expect, it, vi } from 'vitest';
import type { VideoSyncPayload } from '../types';
import { applyVideoSync } from './videoSync';

// Enough of a media element to watch what a sync changes.
function element(state: { currentTime: number; duration: number; paused: boolean; playbackRate?: number; refusesPlay?: boolean }) {
  const seeks: number[] = [];
  let currentTime = state.currentTime;
  const video = {
    duration: state.duration,
    paused: state.paused,
    playbackRate: state.playbackRate ?? 1,
    get currentTime() {
      return currentTime;
    },
    set currentTime(value: number) {
      seeks.push(value);
      currentTime = value;
    },
    play: vi.fn(() => {
      if (state.refusesPlay) return Promise.reject(new DOMException('play() failed', 'NotAllowedError'));
      video.paused = false;
      return Promise.resolve();
    }),
    pause: vi.fn(() => {
      video.paused = true;
    }),
  };
  return { video, seeks, asElement: video as unknown as HTMLVideoElement };
}

describe('applyVideoSync', () => {
  const cases: {
    name: string;
    at: { currentTime: number; duration: number; paused: boolean; playbackRate?: number; refusesPlay?: boolean };
    sync: VideoSyncPayload;
    seeks: number[];
    plays: number;
    pauses: number;
    rate: number;
  }[] = [
    { name: 'seeks and plays', at: { currentTime: 0, duration: 8, paused: true }, sync: { playing: true, targetTimeSec: 3 }, seeks: [3], plays: 1, pauses: 0, rate: 1 },
    { name: 'seeks and pauses', at: { currentTime: 0, duration: 8, paused: false }, sync: { playing: false, targetTimeSec: 3 }, seeks: [3], plays: 0, pauses: 1, rate: 1 },
    { name: 'clamps a target past the end', at: { currentTime: 0, duration: 8, paused: true }, sync: { playing: false, targetTimeSec: 30 }, seeks: [8], plays: 0, pauses: 0, rate: 1 },
    { name: 'clamps a negative target', at: { currentTime: 5, duration: 8, paused: true }, sync: { playing: false, targetTimeSec: -2 }, seeks: [0], plays: 0, pauses: 0, rate: 1 },
    { name: 'only floors before the duration is known', at: { currentTime: 0, duration: NaN, paused: true }, sync: { playing: false, targetTimeSec: 30 }, seeks: [30], plays: 0, pauses: 0, rate: 1 },
    { name: 'seeks nothing within 0.2 s', at: { currentTime: 3.1, duration: 8, paused: false }, sync: { playing: true, targetTimeSec: 3.25 }, seeks: [], plays: 0, pauses: 0, rate: 1 },
    { name: 'seeks just past 0.2 s', at: { currentTime: 3, duration: 8, paused: false }, sync: { playing: true, targetTimeSec: 3.25 }, seeks: [3.25], plays: 0, pauses: 0, rate: 1 },
    { name: 'takes the replay speed', at: { currentTime: 10, duration: 60, paused: true }, sync: { playing: true, targetTimeSec: 10, playbackRate: 4 }, seeks: [], plays: 1, pauses: 0, rate: 4 },
    { name: 'keeps the speed without one', at: { currentTime: 10, duration: 60, paused: false, playbackRate: 4 }, sync: { playing: true, targetTimeSec: 10 }, seeks: [], plays: 0, pauses: 0, rate: 4 },
    { name: 'ignores a speed of 0', at: { currentTime: 10, duration: 60, paused: false, playbackRate: 2 }, sync: { playing: true, targetTimeSec: 10, playbackRate: 0 }, seeks: [], plays: 0, pauses: 0, rate: 2 },
    { name: 'shrugs off a refused play', at: { currentTime: 0, duration: 8, paused: true, refusesPlay: true }, sync: { playing: true, targetTimeSec: 0 }, seeks: [], plays: 1, pauses: 0, rate: 1 },
  ];
  it.each(cases)('$name', async ({ at, sync, seeks, plays, pauses, rate }) => {
    const { video, seeks: seen, asElement } = element(at);
    applyVideoSync(asElement, sync);
    await Promise.resolve();
    expect({ seeks: seen, plays: video.play.mock.calls.length, pauses: video.pause.mock.calls.length, rate: video.playbackRate }).toEqual({
      seeks,
      plays,
      pauses,
      rate,
    });
  });

  it('does nothing without an element', () => {
    expect(() => applyVideoSync(null, { playing: true, targetTimeSec: 3 })).not.toThrow();
  });
});
