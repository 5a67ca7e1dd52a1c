import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { fakeVideoBridge as bus } from './testing';
import {
  discardStagedVideo,
  emitVideoReplayLoad,
  emitVideoSync,
  ensureVideoWindow,
  finalizeVideoRecording,
  grabVideoFrame,
  listCaptureDevices,
  previewStreamUrl,
  startVideoPreview,
  startVideoRecording,
  stopVideo,
  tempVideoRecordingPath,
  VIDEO_WINDOW_READY_MS,
} from './videoCommands';
import type { VideoSource } from './types';

vi.mock('../shell/bridge', async () => (await import('./testing')).fakeBridgeModule);

beforeEach(() => bus.reset());
afterEach(() => vi.useRealTimers());

const rtsp: VideoSource = { kind: 'rtsp', url: 'rtsp://192.168.1.20:554/stream', vehicleId: 'v1' };
const card: VideoSource = { kind: 'avfoundation', deviceName: 'USB Capture HDMI', vehicleId: 'v1' };

describe('the command wrappers', () => {
  it.each([
    {
      name: 'an RTSP preview',
      run: () => startVideoPreview(rtsp),
      answer: ['video_start_rtsp_preview', 8554],
      log: [
        { op: 'invoke', cmd: 'video_start_rtsp_preview', args: { url: rtsp.url } },
        { op: 'emit', event: 'video-preview', payload: { url: 'http://127.0.0.1:8554/stream.mjpg' } },
      ],
    },
    {
      name: 'a capture-card preview, by name',
      run: () => startVideoPreview(card),
      answer: ['video_start_avfoundation_preview', 9000],
      log: [
        { op: 'invoke', cmd: 'video_start_avfoundation_preview', args: { deviceName: 'USB Capture HDMI' } },
        { op: 'emit', event: 'video-preview', payload: { url: 'http://127.0.0.1:9000/stream.mjpg' } },
      ],
    },
    {
      name: 'an RTSP recording',
      run: () => startVideoRecording(rtsp, '/tmp/r.mp4'),
      answer: ['video_start_rtsp_recording', { port: 8554, recordingStartedAtMs: 1.5e12 }],
      log: [
        { op: 'invoke', cmd: 'video_start_rtsp_recording', args: { url: rtsp.url, recordingPath: '/tmp/r.mp4' } },
        { op: 'emit', event: 'video-preview', payload: { url: 'http://127.0.0.1:8554/stream.mjpg' } },
      ],
      result: { recordingStartedAtMs: 1.5e12 },
    },
    {
      name: 'a capture-card recording',
      run: () => startVideoRecording(card, '/tmp/r.mp4'),
      answer: ['video_start_avfoundation_recording', { port: 9000, recordingStartedAtMs: 7 }],
      log: [
        {
          op: 'invoke',
          cmd: 'video_start_avfoundation_recording',
          args: { deviceName: 'USB Capture HDMI', recordingPath: '/tmp/r.mp4' },
        },
        { op: 'emit', event: 'video-preview', payload: { url: 'http://127.0.0.1:9000/stream.mjpg' } },
      ],
      result: { recordingStartedAtMs: 7 },
    },
    {
      name: 'a stop',
      run: () => stopVideo(),
      log: [
        { op: 'invoke', cmd: 'video_stop' },
        { op: 'emit', event: 'video-preview', payload: { url: null } },
      ],
    },
    {
      name: 'a finalise',
      run: () => finalizeVideoRecording('/tmp/a.mp4', '/data/t/video.mp4'),
      log: [{ op: 'invoke', cmd: 'video_finalize_recording', args: { stagingPath: '/tmp/a.mp4', finalPath: '/data/t/video.mp4' } }],
    },
    {
      name: 'a discard',
      run: () => discardStagedVideo('/tmp/a.mp4'),
      log: [{ op: 'invoke', cmd: 'video_discard_staged_recording', args: { stagingPath: '/tmp/a.mp4' } }],
    },
    {
      name: 'a device listing',
      run: () => listCaptureDevices(),
      answer: ['video_list_avfoundation_devices', [{ index: '0', name: 'Cam' }]],
      log: [{ op: 'invoke', cmd: 'video_list_avfoundation_devices' }],
      result: [{ index: '0', name: 'Cam' }],
    },
    {
      name: 'a sync',
      run: () => emitVideoSync({ playing: true, targetTimeSec: 12.5 }),
      log: [{ op: 'emit', event: 'video-sync', payload: { playing: true, targetTimeSec: 12.5 } }],
    },
    {
      name: 'a replay unload',
      run: () => emitVideoReplayLoad(null),
      log: [{ op: 'emit', event: 'video-replay-load', payload: { videoPath: null } }],
    },
  ])('$name', async ({ run, answer, log, result }) => {
    if (answer) bus.answers.set(answer[0] as string, answer[1]);
    const value = await run();
    expect(bus.log).toEqual(log);
    expect(value ?? null).toEqual(result ?? null);
  });

  it.each([
    ['a preview', () => startVideoPreview(rtsp), 'video_start_rtsp_preview'],
    ['a recording', () => startVideoRecording(card, '/tmp/r.mp4'), 'video_start_avfoundation_recording'],
    ['a stop', () => stopVideo(), 'video_stop'],
  ])('emits nothing after %s the host refused, and rejects with its text', async (_, run, cmd) => {
    bus.answers.set(cmd, new Error('Capture device "Cam" is no longer available -- re-scan devices in the Video tab.'));
    await expect(run()).rejects.toThrow('is no longer available');
    expect(bus.log.filter((entry) => entry.op === 'emit')).toEqual([]);
  });

  it('builds the stream URL on the loopback address', () => {
    expect(previewStreamUrl(51234)).toBe('http://127.0.0.1:51234/stream.mjpg');
  });

  it('names a fresh temporary recording in the temporary folder', async () => {
    bus.answers.set('plugin:path|resolve_directory', '/tmp');
    bus.answers.set('plugin:path|join', (args?: Record<string, unknown>) => (args!.paths as string[]).join('/'));
    const [first, second] = [await tempVideoRecordingPath(), await tempVideoRecordingPath()];
    expect(first).toMatch(/^\/tmp\/velmora3-video-[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}\.mp4$/);
    expect(second).not.toBe(first);
  });

  it.each([
    ['null', null, null],
    ['bytes', new Uint8Array([0xff, 0xd8, 0xff, 0xd9]), new Uint8Array([0xff, 0xd8, 0xff, 0xd9])],
  ])('grabs a frame: %s', async (_, reply, expected) => {
    bus.answers.set('video_grab_frame', reply);
    expect(await grabVideoFrame()).toEqual(expected);
  });
});

describe('ensureVideoWindow', () => {
  it('only focuses a window that is open, listening to nothing', async () => {
    bus.answers.set('plugin:window|get_all_windows', ['main', 'video']);
    await ensureVideoWindow();
    expect(bus.log).toEqual([
      { op: 'invoke', cmd: 'plugin:window|get_all_windows' },
      { op: 'invoke', cmd: 'video_open_window' },
    ]);
  });

  it('opens a new window and resolves once it announces itself', async () => {
    bus.answers.set('plugin:window|get_all_windows', ['main']);
    let settled = false;
    const opening = ensureVideoWindow().then(() => (settled = true));
    await vi.waitFor(() => expect(bus.log.at(-1)).toEqual({ op: 'invoke', cmd: 'video_open_window' }));
    await new Promise((resolve) => setTimeout(resolve, 5));
    expect(settled).toBe(false);
    bus.send('video-window-ready');
    await opening;
    expect(bus.log.map((entry) => entry.op)).toEqual(['invoke', 'listen', 'invoke', 'unlisten']);
    expect(bus.listening('video-window-ready')).toBe(0);
  });

  it('gives up on a window that never announces itself, dropping its listener', async () => {
    vi.useFakeTimers();
    bus.answers.set('plugin:window|get_all_windows', []);
    const opening = ensureVideoWindow();
    const outcome = expect(opening).rejects.toThrow('The video window did not open.');
    await vi.advanceTimersByTimeAsync(VIDEO_WINDOW_READY_MS - 1);
    expect(bus.listening('video-window-ready')).toBe(1);
    await vi.advanceTimersByTimeAsync(1);
    await outcome;
    expect(bus.listening('video-window-ready')).toBe(0);
  });

  it('passes on a refused open and drops its listener', async () => {
    bus.answers.set('plugin:window|get_all_windows', []);
    bus.answers.set('video_open_window', new Error('Failed to open the video window: no display'));
    await expect(ensureVideoWindow()).rejects.toThrow('Failed to open the video window: no display');
    expect(bus.listening('video-window-ready')).toBe(0);
  });
});
