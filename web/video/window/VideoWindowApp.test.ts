import { act, cleanup, render, screen, waitFor } from '@testing-library/react';
import { createElement } from 'react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { fakeVideoBridge as bus } from '../testing';
import { VideoWindowApp } from './VideoWindowApp';

vi.mock('../../shell/bridge', async () => (await import('../testing')).fakeBridgeModule);

beforeEach(() => bus.reset());
afterEach(cleanup);

const mounted = async () => {
  const view = render(createElement(VideoWindowApp));
  await waitFor(() => expect(bus.listening('video-preview')).toBe(1));
  return view;
};

describe('VideoWindowApp', () => {
  it('announces itself before it listens, and stops listening when it goes', async () => {
    const view = await mounted();
    expect(bus.log).toEqual([
      { op: 'emit', event: 'video-window-ready' },
      { op: 'listen', event: 'video-preview' },
    ]);
    view.unmount();
    expect(bus.listening('video-preview')).toBe(0);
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
});
