import { randomUUID } from 'node:crypto';
import { existsSync, mkdirSync, statSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import type { Page } from 'playwright-core';
import { beforeAll, describe, expect, it } from 'vitest';
import { allowPageErrors, artifactsDir } from './harness/browser';
import { invokeOk } from './harness/invoke';
import { decodePng } from './harness/png';
import { withRtspPeer } from './harness/rtspPeer';
import { withHost } from './harness/withHost';

const rtspUrl = withRtspPeer();
const { host, openPage } = withHost();

const VIDEO = 'projects/p1/traces/t1/video.mp4';
const MISSING = 'projects/p1/traces/t9/video.mp4';
const appData = () => path.join(host.home, '.local/share/com.velmora3.app');

// One dive video made by the host itself from the camera peer: about 8 s of the test pattern.
beforeAll(async () => {
  const page = await openPage('main', host.urls.main);
  const staging = path.join(process.env.TMPDIR ?? os.tmpdir(), `velmora3-video-${randomUUID()}.mp4`);
  await invokeOk(page, 'video_start_rtsp_recording', { url: rtspUrl(), recordingPath: staging });
  const begun = Date.now();
  while (!(existsSync(staging) && statSync(staging).size > 0) && Date.now() - begun < 15_000) await page.waitForTimeout(100);
  await page.waitForTimeout(8_500);
  await invokeOk(page, 'video_stop');
  await invokeOk(page, 'video_finalize_recording', { stagingPath: staging, finalPath: path.join(appData(), VIDEO) });
  await page.context().close();
}, 60_000);

interface Served {
  status: number;
  range: string | undefined;
}

async function openWindows(): Promise<{ main: Page; video: Page; served: Served[] }> {
  const main = await openPage('main', host.urls.main);
  const video = await openPage('video', host.urls.video);
  await video.getByText('No video source connected.').waitFor();
  const served: Served[] = [];
  video.on('response', (response) => {
    if (response.url().includes('/__velmora/recording')) served.push({ status: response.status(), range: response.request().headers()['range'] });
  });
  // Counts the element's seeks, across the elements a new load makes.
  await video.evaluate(() => {
    (window as unknown as { __seeks: number }).__seeks = 0;
    document.addEventListener('seeking', () => (window as unknown as { __seeks: number }).__seeks++, true);
  });
  return { main, video, served };
}

const send = (main: Page, event: string, payload: unknown) => invokeOk(main, 'plugin:event|emit', { event, payload });

async function loadRecording(main: Page, video: Page, videoPath: string | null = VIDEO) {
  await send(main, 'video-replay-load', { videoPath });
  if (videoPath === VIDEO) {
    await video.locator('video.video-window-preview').waitFor();
    await video.getByText('Loading recording…').waitFor({ state: 'detached', timeout: 30_000 });
  }
}

const element = (video: Page) =>
  video.locator('video.video-window-preview').evaluate((v: HTMLVideoElement) => ({
    currentTime: v.currentTime,
    duration: v.duration,
    paused: v.paused,
    playbackRate: v.playbackRate,
    seeks: (window as unknown as { __seeks: number }).__seeks,
  }));

// The test pattern is made of strongly coloured areas: distinct saturated colours once a frame is painted.
function saturatedColours(png: Buffer): number {
  const shot = decodePng(png);
  const seen = new Set<string>();
  for (let y = 5; y < shot.height; y += 10) {
    for (let x = 5; x < shot.width; x += 10) {
      const [r, g, b] = shot.pixel(x, y);
      if (Math.max(r, g, b) - Math.min(r, g, b) > 80) seen.add(`${r >> 6},${g >> 6},${b >> 6}`);
    }
  }
  return seen.size;
}

describe('a saved dive video in the video window', () => {
  it('plays from ranges of its own origin and follows the replay: seeks, play and pause, the end, the speed', async () => {
    const { main, video, served } = await openWindows();
    await loadRecording(main, video);
    expect(served[0]).toEqual({ status: 206, range: 'bytes=0-0' });
    expect(served.slice(1).some((s) => s.status === 206 && s.range !== 'bytes=0-0')).toBe(true);
    expect(served.every((s) => s.status === 206 || s.status === 200)).toBe(true);
    const loaded = await element(video);
    expect(loaded.duration).toBeGreaterThan(5);

    await send(main, 'video-sync', { playing: true, targetTimeSec: 3.0 });
    await expect.poll(async () => (await element(video)).paused, { timeout: 10_000 }).toBe(false);
    await send(main, 'video-sync', { playing: false, targetTimeSec: 3.0 });
    await expect.poll(async () => (await element(video)).paused, { timeout: 10_000 }).toBe(true);
    const paused = await element(video);
    expect(Math.abs(paused.currentTime - 3.0)).toBeLessThan(0.25);
    mkdirSync(artifactsDir, { recursive: true });
    await video.screenshot({ path: path.join(artifactsDir, 'video-window-recording.png') });
    expect(saturatedColours(await video.locator('video').screenshot())).toBeGreaterThanOrEqual(5);

    // Within 0.2 s: no seek.
    await send(main, 'video-sync', { playing: false, targetTimeSec: paused.currentTime + 0.1 });
    await video.waitForTimeout(300);
    expect((await element(video)).seeks).toBe(paused.seeks);

    // Past the end: to the end.
    await send(main, 'video-sync', { playing: false, targetTimeSec: 3_600 });
    await expect.poll(async () => (await element(video)).currentTime, { timeout: 10_000 }).toBeGreaterThan(loaded.duration - 0.05);
    expect((await element(video)).seeks).toBe(paused.seeks + 1);

    // At 4x the element keeps up with the replay on its own, so the replay need not seek it.
    await send(main, 'video-sync', { playing: true, targetTimeSec: 1, playbackRate: 4 });
    await expect.poll(async () => (await element(video)).paused, { timeout: 10_000 }).toBe(false);
    const atSpeed = await element(video);
    expect(atSpeed.playbackRate).toBe(4);
    // Measured in the page, clear of the round trips.
    const speed = await video.locator('video').evaluate(async (v: HTMLVideoElement) => {
      const [t0, c0] = [performance.now(), v.currentTime];
      await new Promise((resolve) => setTimeout(resolve, 800));
      return (v.currentTime - c0) / ((performance.now() - t0) / 1000);
    });
    expect(speed).toBeGreaterThan(3);
    expect(speed).toBeLessThan(5);
    // A sender of the older form leaves the speed as it is.
    await send(main, 'video-sync', { playing: true, targetTimeSec: (await element(video)).currentTime });
    const after = await element(video);
    expect(after.playbackRate).toBe(4);
    await send(main, 'video-sync', { playing: false, targetTimeSec: after.currentTime });
  });

  it('gives the live picture back once unloaded, and names a missing file, also over a shown recording', async () => {
    allowPageErrors({ message: /status of 404 .*\/__velmora\/recording/, reason: 'the test loads a dive video that is not there' });
    const { main, video } = await openWindows();
    const port = (await invokeOk(main, 'video_start_rtsp_preview', { url: rtspUrl() })) as number;
    await send(main, 'video-preview', { url: `http://127.0.0.1:${port}/stream.mjpg` });
    await video.getByAltText('Live video feed').waitFor();
    await loadRecording(main, video);
    expect(await video.getByAltText('Live video feed').count()).toBe(0);
    await loadRecording(main, video, null);
    await video.getByAltText('Live video feed').waitFor();
    expect(await video.locator('video').count()).toBe(0);
    await invokeOk(main, 'video_stop');
    await send(main, 'video-preview', { url: null });
    await video.getByText('No video source connected.').waitFor();

    await loadRecording(main, video, MISSING);
    await video.getByText('Failed to load recording: No such file or directory (os error 2)').waitFor();
    await loadRecording(main, video);
    await loadRecording(main, video, MISSING);
    await video.getByText('Failed to load recording: No such file or directory (os error 2)').waitFor();
    expect(await video.locator('video').count()).toBe(0);
  });

  it('serves only saved dive videos, and only with the window’s own cookie', async () => {
    allowPageErrors({ message: /status of 403 .*\/__velmora\/recording/, reason: 'the test asks for files the route refuses' });
    const { main, video } = await openWindows();
    const asked = (page: Page, url: string, credentials: RequestCredentials = 'same-origin') =>
      page.evaluate(
        async ([url, credentials]) => {
          const response = await fetch(url, { headers: { Range: 'bytes=0-3' }, credentials: credentials as RequestCredentials });
          return { status: response.status, type: response.headers.get('Content-Type'), range: response.headers.get('Content-Range') };
        },
        [url, credentials] as const,
      );
    const route = (p: string) => `/__velmora/recording?path=${encodeURIComponent(p)}`;
    expect(await asked(main, route(VIDEO))).toMatchObject({ status: 206, type: 'video/mp4' });
    expect((await asked(video, route(VIDEO))).range).toMatch(/^bytes 0-3\/\d+$/);
    expect((await asked(main, route('projects/p1/datasets/d1/source.tif'))).status).toBe(403);
    expect((await asked(video, route('projects/p1/traces/../../../etc/passwd'))).status).toBe(403);
    expect((await asked(video, route(VIDEO), 'omit')).status).toBe(403);
    // The address's token opens the page once; it is no key to files.
    const token = new URL(host.urls.video).searchParams.get('token');
    expect((await asked(video, `${route(VIDEO)}&token=${token}`, 'omit')).status).toBe(403);
  });
});
