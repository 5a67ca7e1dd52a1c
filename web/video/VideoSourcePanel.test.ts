import { act, cleanup, render, screen, waitFor } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { createElement, useState } from 'react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { giveDisplayedElementsABox } from '../shell/testing';
import { fakeVideoBridge as bus } from './testing';
import type { VideoSource } from './types';
import { VideoSourcePanel, type VideoSourcePanelProps } from './VideoSourcePanel';
import { videoSourceStatusText } from './videoSourceStatusText';

vi.mock('../shell/bridge', async () => (await import('./testing')).fakeBridgeModule);

beforeEach(() => {
  bus.reset();
  giveDisplayedElementsABox();
});
afterEach(cleanup);

const changes: (VideoSource | null)[] = [];
const summaries: string[] = [];

function Held(props: Partial<VideoSourcePanelProps> & { start?: VideoSource | null }) {
  const [source, setSource] = useState<VideoSource | null>(props.start ?? null);
  return createElement(VideoSourcePanel, {
    recordingActive: false,
    vehicleId: 'v1',
    nomEngin: 'Comanche',
    onResume: (text: string) => summaries.push(text),
    ...props,
    source,
    onSourceChange: (next: VideoSource | null) => {
      changes.push(next);
      setSource(next);
    },
  });
}

async function mount(props: Parameters<typeof Held>[0] = {}) {
  changes.length = 0;
  summaries.length = 0;
  const view = render(createElement(Held, props));
  await waitFor(() => expect(bus.listening('video-window-ready')).toBe(1));
  return { user: userEvent.setup(), view };
}

const button = (name: string) => screen.getByRole('button', { name }) as HTMLButtonElement;
const urlField = () => screen.getByLabelText('RTSP URL') as HTMLInputElement;
const deviceButton = () => screen.getByRole('button', { name: /^Device: / }) as HTMLButtonElement;
const invoked = () => bus.log.flatMap((entry) => (entry.op === 'invoke' ? [entry] : []));

describe('VideoSourcePanel', () => {
  it('shows its texts in order', async () => {
    await mount();
    const section = document.querySelector('.video-source')!;
    expect(section.textContent).toBe(
      [
        'Video',
        'A live feed in its own window, recorded alongside a dive whenever one is recording.',
        'Open video window',
        'Window status',
        'Not connected',
        'Feed',
        'RTSP stream',
        'Capture card (USB/UVC)',
        'RTSP URL',
        'Start preview',
        'Stop',
        'Recording',
        'Not recording',
        'Recording starts and stops with the dive recording on Fly whenever a preview is connected here. There is no separate recording control.',
      ].join(''),
    );
    expect(urlField().placeholder).toMatch(/^rtsp:\/\/[\d.]+:554\/stream$/);
  });

  it('leaves out its title when its fold names it', async () => {
    await mount({ sansTitre: true });
    expect(screen.queryByRole('heading', { name: 'Video' })).toBeNull();
  });

  it('starts an RTSP preview only with a URL, trimmed, and with the vehicle', async () => {
    const { user } = await mount();
    await user.type(urlField(), '   ');
    expect(button('Start preview').disabled).toBe(true);
    await user.type(urlField(), ' rtsp://10.0.0.5:554/stream ');
    bus.answers.set('video_start_rtsp_preview', 8554);
    await user.click(button('Start preview'));
    await waitFor(() => expect(changes).toEqual([{ kind: 'rtsp', url: 'rtsp://10.0.0.5:554/stream', vehicleId: 'v1' }]));
    expect(invoked()).toEqual([{ op: 'invoke', cmd: 'video_start_rtsp_preview', args: { url: 'rtsp://10.0.0.5:554/stream' } }]);
    expect(screen.getByText("The feed belongs to Comanche: it records with that vehicle's track.")).toBeTruthy();
    expect([button('Start preview').disabled, button('Stop').disabled, urlField().disabled]).toEqual([true, false, true]);
    await user.click(button('Stop'));
    await waitFor(() => expect(changes.at(-1)).toBeNull());
    expect(invoked().at(-1)).toEqual({ op: 'invoke', cmd: 'video_stop' });
    expect(screen.queryByText(/^The feed belongs to/)).toBeNull();
  });

  it('shows a refused start under the buttons and keeps the source unset', async () => {
    const { user } = await mount();
    await user.type(urlField(), 'rtsp://10.0.0.5:554/stream');
    bus.answers.set('video_start_rtsp_preview', new Error('Could not open the RTSP stream: connection refused'));
    await user.click(button('Start preview'));
    expect((await screen.findByRole('alert')).textContent).toBe('Could not open the RTSP stream: connection refused');
    expect(changes).toEqual([]);
    expect(button('Start preview').disabled).toBe(false);
  });

  it('scans on the first switch to capture cards and keeps the choice across scans', async () => {
    const { user } = await mount();
    const scans = [
      [{ index: '0', name: 'Cam A' }, { index: '1', name: 'Cam B' }],
      [{ index: '2', name: 'Cam C' }, { index: '3', name: 'Cam D' }],
      [],
      [{ index: '3', name: 'Cam D' }, { index: '2', name: 'Cam C' }],
    ];
    bus.answers.set('video_list_avfoundation_devices', () => scans.shift());
    await user.click(screen.getByRole('radio', { name: 'Capture card (USB/UVC)' }));
    await waitFor(() => expect(deviceButton().textContent).toBe('Cam A'));
    // None of the new devices has the chosen index: the first is chosen.
    await user.click(button('Refresh devices'));
    await waitFor(() => expect(deviceButton().textContent).toBe('Cam C'));
    // An empty scan keeps the choice and says so.
    await user.click(button('Refresh devices'));
    await waitFor(() => expect(deviceButton().textContent).toBe('No devices found'));
    expect([deviceButton().disabled, button('Start preview').disabled]).toEqual([true, true]);
    await user.click(button('Refresh devices'));
    await waitFor(() => expect(deviceButton().textContent).toBe('Cam C'));
    bus.answers.set('video_start_avfoundation_preview', 9000);
    await user.click(button('Start preview'));
    await waitFor(() => expect(changes).toEqual([{ kind: 'avfoundation', deviceName: 'Cam C', vehicleId: 'v1' }]));
    expect(invoked().at(-1)).toEqual({ op: 'invoke', cmd: 'video_start_avfoundation_preview', args: { deviceName: 'Cam C' } });
    expect(deviceButton().disabled).toBe(true);
  });

  it('says "Scanning…" while it scans and shows a failed scan', async () => {
    const { user } = await mount();
    let fail: (error: Error) => void = () => {};
    bus.answers.set('video_list_avfoundation_devices', () => new Promise((_, reject) => (fail = reject)));
    await user.click(screen.getByRole('radio', { name: 'Capture card (USB/UVC)' }));
    await waitFor(() => expect(button('Scanning…').disabled).toBe(true));
    expect(deviceButton().textContent).toBe('Scanning…');
    act(() => fail(new Error('Failed to run ffmpeg: No such file or directory (os error 2)')));
    expect((await screen.findByRole('alert')).textContent).toBe('Failed to run ffmpeg: No such file or directory (os error 2)');
    expect(deviceButton().textContent).toBe('No devices found');
    expect(button('Refresh devices').disabled).toBe(false);
  });

  it('reads "Connected" only after the window announces itself', async () => {
    const { user } = await mount();
    expect(screen.getByText('Not connected')).toBeTruthy();
    act(() => bus.send('video-window-ready'));
    expect(screen.getByText('Connected')).toBeTruthy();
    // Reopening only focuses the open window, which does not announce itself again.
    await user.click(button('Open video window'));
    expect(screen.getByText('Not connected')).toBeTruthy();
    expect(invoked()).toEqual([{ op: 'invoke', cmd: 'video_open_window' }]);
    act(() => bus.send('video-window-ready'));
    expect(screen.getByText('Connected')).toBeTruthy();
  });

  it('locks the feed while a preview runs', async () => {
    const { user } = await mount({ start: { kind: 'rtsp', url: 'rtsp://10.0.0.5:554/stream' } });
    const group = screen.getByRole('radiogroup', { name: 'Feed' });
    expect(group.closest('[title]')?.getAttribute('title')).toBe('Stop the preview to change the feed.');
    expect(urlField().value).toBe('rtsp://10.0.0.5:554/stream');
    await user.click(screen.getByRole('radio', { name: 'Capture card (USB/UVC)' }));
    expect(screen.getByRole('radio', { name: 'RTSP stream' }).getAttribute('aria-checked')).toBe('true');
    expect(invoked()).toEqual([]);
  });

  it('sends its summary up each time it changes', async () => {
    const { user, view } = await mount();
    bus.answers.set('video_list_avfoundation_devices', [{ index: '0', name: 'Cam A' }]);
    bus.answers.set('video_start_avfoundation_preview', 9000);
    await user.click(screen.getByRole('radio', { name: 'Capture card (USB/UVC)' }));
    await waitFor(() => expect(deviceButton().textContent).toBe('Cam A'));
    await user.click(button('Start preview'));
    await waitFor(() => expect(changes).toHaveLength(1));
    view.rerender(createElement(Held, { recordingActive: true, start: changes[0] }));
    expect(screen.getByText('Active (dive recording)')).toBeTruthy();
    expect(summaries).toEqual(['RTSP · not connected', 'Capture card · not connected', 'Capture card · connected', 'Capture card · recording']);
  });
});

describe('videoSourceStatusText', () => {
  it.each([
    ['rtsp', false, false, 'RTSP · not connected'],
    ['rtsp', true, false, 'RTSP · connected'],
    ['avfoundation', true, true, 'Capture card · recording'],
    ['avfoundation', false, false, 'Capture card · not connected'],
  ] as const)('%s, previewing %s, recording %s: %s', (kind, previewing, recording, text) => {
    expect(videoSourceStatusText(kind, previewing, recording)).toBe(text);
  });
});
