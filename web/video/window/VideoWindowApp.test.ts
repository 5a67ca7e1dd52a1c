import { act, cleanup, fireEvent, render, screen, waitFor } from '@testing-library/react';
import { createElement } from 'react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { fakeVideoBridge as bus } from '../testing';
import { VideoWindowApp } from './VideoWindowApp';

vi.mock('../../shell/bridge', async () => (await import('../testing')).fakeBridgeModule);

// The route's answers by path; a deferred one is settled by the test.
let answers: Map<string, () => Promise<Response>>;
let asked: { url: string; range: string | null }[];
beforeEach(() => {
  bus.reset();
  answers = new Map();
  asked = [];
  vi.stubGlobal('fetch', (url: string, init?: RequestInit) => {
    asked.push({ url, range: new Headers(init?.headers).get('Range') });
    const path = new URLSearchParams(url.split('?')[1]).get('path')!;
    return (answers.get(path) ?? (() => Promise.resolve(new Response('Forbidden: this path is not a file served here.\n', { status: 403 }))))();
  });
});
afterEach(() => {
  cleanup();
  vi.unstubAllGlobals();
});

const SHOWN = 'projects/p1/traces/t1/video.mp4';
const MISSING = 'projects/p1/traces/t2/video.mp4';
const served = () => Promise.resolve(new Response('x', { status: 206 }));
const missing = () => Promise.resolve(new Response('No such file or directory (os error 2)', { status: 404 }));

const mounted = async () => {
  const view = render(createElement(VideoWindowApp));
  await waitFor(() => expect(bus.listening('video-sync')).toBe(1));
  return view;
};
const player = () => document.querySelector('video');
const overlay = () => screen.queryByText('Loading recording…');

async function loadShown() {
  answers.set(SHOWN, served);
  act(() => bus.send('video-replay-load', { videoPath: SHOWN }));
  await waitFor(() => expect(player()).not.toBeNull());
  act(() => void fireEvent.loadedData(player()!));
  return player()!;
}

describe('VideoWindowApp', () => {
  it('announces itself before it listens, and stops listening when it goes', async () => {
    const view = await mounted();
    expect(bus.log).toEqual([
      { op: 'emit', event: 'video-window-ready' },
      { op: 'listen', event: 'video-preview' },
      { op: 'listen', event: 'video-replay-load' },
      { op: 'listen', event: 'video-sync' },
    ]);
    view.unmount();
    expect(['video-preview', 'video-replay-load', 'video-sync'].map((event) => bus.listening(event))).toEqual([0, 0, 0]);
  });

  it('shows the live picture while a stream is set and the placeholder otherwise', async () => {
    await mounted();
    expect(screen.getByText('No video source connected.')).toBeTruthy();
    act(() => bus.send('video-preview', { url: 'http://127.0.0.1:8554/stream.mjpg' }));
    const first = screen.getByAltText('Live video feed') as HTMLImageElement;
    expect([first.className, first.src]).toEqual(['video-window-preview', 'http://127.0.0.1:8554/stream.mjpg']);
    expect(screen.queryByText('No video source connected.')).toBeNull();
    // A new stream gets an element of its own, so the old one lets go of its connection.
    act(() => bus.send('video-preview', { url: 'http://127.0.0.1:9000/stream.mjpg' }));
    const second = screen.getByAltText('Live video feed') as HTMLImageElement;
    expect(second).not.toBe(first);
    expect(second.src).toBe('http://127.0.0.1:9000/stream.mjpg');
    act(() => bus.send('video-preview', { url: null }));
    expect(screen.queryByAltText('Live video feed')).toBeNull();
    expect(screen.getByText('No video source connected.')).toBeTruthy();
  });

  it('learns nothing of a preview sent before it listened', async () => {
    bus.send('video-preview', { url: 'http://127.0.0.1:8554/stream.mjpg' });
    await mounted();
    expect(screen.getByText('No video source connected.')).toBeTruthy();
  });

  it('loads a recording over the live picture: its first byte asked, then the loading text until its first frame, then the live picture back once unloaded', async () => {
    await mounted();
    act(() => bus.send('video-preview', { url: 'http://127.0.0.1:8554/stream.mjpg' }));
    let answer = (_: Response) => {};
    answers.set(SHOWN, () => new Promise<Response>((resolve) => (answer = resolve)));
    act(() => bus.send('video-replay-load', { videoPath: SHOWN }));
    // The probe is out: the stage on black with its overlay, no element yet, no live picture.
    expect(overlay()).not.toBeNull();
    expect([player(), screen.queryByAltText('Live video feed')]).toEqual([null, null]);
    expect(asked).toEqual([{ url: '/__velmora/recording?path=projects%2Fp1%2Ftraces%2Ft1%2Fvideo.mp4', range: 'bytes=0-0' }]);
    await act(async () => answer(new Response('x', { status: 206 })));
    const element = player()!;
    expect([element.className, new URL(element.src).pathname + new URL(element.src).search, element.controls, element.playsInline]).toEqual([
      'video-window-preview',
      '/__velmora/recording?path=projects%2Fp1%2Ftraces%2Ft1%2Fvideo.mp4',
      false,
      true,
    ]);
    expect(overlay()).not.toBeNull();
    act(() => void fireEvent.loadedData(element));
    expect(overlay()).toBeNull();
    // A preview event while a recording is shown changes nothing seen.
    act(() => bus.send('video-preview', { url: 'http://127.0.0.1:9000/stream.mjpg' }));
    expect(screen.queryByAltText('Live video feed')).toBeNull();
    for (const videoPath of [null, '']) {
      await loadShown();
      act(() => bus.send('video-replay-load', { videoPath }));
      expect([player(), overlay()]).toEqual([null, null]);
      expect((screen.getByAltText('Live video feed') as HTMLImageElement).src).toBe('http://127.0.0.1:9000/stream.mjpg');
    }
  });

  it('plays from the address the host names for its media player, when it names one', async () => {
    await mounted();
    const port = 'http://127.0.0.1:45000/__velmora/recording?path=projects%2Fp1%2Ftraces%2Ft1%2Fvideo.mp4&token=abc';
    answers.set(SHOWN, () => Promise.resolve(new Response('x', { status: 206, headers: { 'X-Playback-Address': port } })));
    act(() => bus.send('video-replay-load', { videoPath: SHOWN }));
    await waitFor(() => expect(player()?.src).toBe(port));
  });

  it('names why a recording cannot be shown: the host refused it, or the element could not play it', async () => {
    await mounted();
    answers.set(MISSING, missing);
    act(() => bus.send('video-replay-load', { videoPath: MISSING }));
    await screen.findByText('Failed to load recording: No such file or directory (os error 2)');
    expect(overlay()).toBeNull();
    act(() => bus.send('video-replay-load', { videoPath: '../../etc/passwd' }));
    await screen.findByText('Failed to load recording: Forbidden: this path is not a file served here.');

    const element = await loadShown();
    Object.defineProperty(element, 'error', { value: { code: 4, message: 'DEMUXER_ERROR_NO_SUPPORTED_STREAMS' } });
    act(() => void fireEvent.error(element));
    expect(player()).toBeNull();
    expect(screen.getByText('Failed to load recording: DEMUXER_ERROR_NO_SUPPORTED_STREAMS')).toBeTruthy();
  });

  it('drops the shown recording as soon as a new load begins, so a failing one shows its error', async () => {
    await mounted();
    await loadShown();
    answers.set(MISSING, missing);
    act(() => bus.send('video-replay-load', { videoPath: MISSING }));
    expect(player()).toBeNull();
    expect(overlay()).not.toBeNull();
    await screen.findByText('Failed to load recording: No such file or directory (os error 2)');
    expect(overlay()).toBeNull();
  });

  it('drops a load a newer one overtook, and gives a reloaded file a new element', async () => {
    await mounted();
    let late = (_: Response) => {};
    answers.set(MISSING, () => new Promise<Response>((resolve) => (late = resolve)));
    act(() => bus.send('video-replay-load', { videoPath: MISSING }));
    const first = await loadShown();
    await act(async () => late(new Response('No such file or directory (os error 2)', { status: 404 })));
    expect(player()).toBe(first);
    expect(screen.queryByText(/Failed to load recording/)).toBeNull();

    act(() => bus.send('video-replay-load', { videoPath: SHOWN }));
    await waitFor(() => expect(player()).not.toBeNull());
    expect(player()).not.toBe(first);
    expect(overlay()).not.toBeNull();
    // The old element's late frame is not the new one's.
    act(() => void fireEvent.loadedData(first));
    expect(overlay()).not.toBeNull();
  });

  it('follows the replay with the shown element, and ignores the replay when none is shown', async () => {
    await mounted();
    act(() => bus.send('video-sync', { playing: true, targetTimeSec: 3 }));
    const element = await loadShown();
    Object.defineProperty(element, 'duration', { value: 8, configurable: true });
    element.currentTime = 0;
    act(() => bus.send('video-sync', { playing: false, targetTimeSec: 3 }));
    expect(element.currentTime).toBe(3);
  });
});
