import { execFileSync } from 'node:child_process';
import { mkdirSync } from 'node:fs';
import path from 'node:path';
import type { Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { buildFixturePage, openFixturePage, removeFixturePage, type FixturePage } from './harness/fixturePages';
import { answerOpenWindowRequests, hostBridgeElement } from './harness/hostFixturePage';
import { withHost } from './harness/withHost';

// What the test reaches of web/scene/fixture/replayFixture.tsx in the page.
interface TrackPage {
  sceneFixture: {
    live(): unknown;
    replay: {
      startTrack(videoPath: string, videoOffsetMs: number, seconds: number): void;
      track(): { play(): void; pause(): void; seekTo(ms: number): void; setSpeedMultiplier(x: number): void; getElapsedMs(): number };
      stop(): void;
    };
  };
}

const { host, openPage } = withHost();
const VIDEO = 'projects/p1/traces/t1/video.mp4';
let fixture: FixturePage;
let bridgeElement: string;

beforeAll(async () => {
  fixture = await buildFixturePage('/__scene/', 'scene/fixture/sceneFixture.html');
  bridgeElement = await hostBridgeElement(host);
  // 90 s of the test pattern, a keyframe every second.
  const file = path.join(host.home, '.local/share/com.velmora3.app', VIDEO);
  mkdirSync(path.dirname(file), { recursive: true });
  execFileSync('ffmpeg', ['-v', 'error', '-y', '-f', 'lavfi', '-i', 'testsrc=size=320x240:rate=25:duration=90', '-c:v', 'libx264', '-preset', 'ultrafast', '-pix_fmt', 'yuv420p', '-g', '25', '-movflags', '+faststart', file]);
  const duration = Number(execFileSync('ffprobe', ['-v', 'error', '-show_entries', 'format=duration', '-of', 'csv=p=0', file]).toString());
  expect(duration).toBeCloseTo(90, 0);
}, 180_000);
afterAll(() => removeFixturePage(fixture));

const element = (video: Page) =>
  video.locator('video.video-window-preview').evaluate((v: HTMLVideoElement) => ({ currentTime: v.currentTime, paused: v.paused, playbackRate: v.playbackRate }));

describe('a replayed track keeps its recorded video in step', () => {
  it('holds the video at its start until the recording began, follows seeks, pause and speed, and gives the window back', async () => {
    const main = await openPage('main', host.urls.main);
    await main.context().grantPermissions(['local-network-access']);
    await openFixturePage(main, new URL(host.urls.main).origin, fixture, (html) => html.replace(/<head>/i, `<head>${bridgeElement}`));
    await main.waitForFunction(() => (window as unknown as TrackPage).sceneFixture?.live());
    const page = main;
    const opened = await answerOpenWindowRequests(page, () => openPage('video', host.urls.video));
    await page.evaluate((p) => {
      const r = (window as unknown as TrackPage).sceneFixture.replay;
      r.startTrack(p, 30_000, 150);
      r.track().play();
    }, VIDEO);
    await expect.poll(() => opened.length, { timeout: 15_000 }).toBe(1);
    const video = opened[0];
    await video.locator('video.video-window-preview').waitFor({ timeout: 30_000 });
    await video.getByText('Loading recording…').waitFor({ state: 'detached', timeout: 30_000 });

    // The first 30 s of the track came before the recording: paused at 0.
    const early = await element(video);
    expect(early.paused).toBe(true);
    expect(early.currentTime).toBeLessThan(0.3);

    await page.evaluate(() => (window as unknown as TrackPage).sceneFixture.replay.track().seekTo(60_000));
    const sought = Date.now();
    await expect.poll(async () => Math.abs((await element(video)).currentTime - 30), { timeout: 1_000, interval: 50 }).toBeLessThan(0.3);
    expect(Date.now() - sought).toBeLessThan(1_000);

    await page.evaluate(() => (window as unknown as TrackPage).sceneFixture.replay.track().pause());
    await expect.poll(async () => (await element(video)).paused, { timeout: 2_000 }).toBe(true);

    // At 2× the element plays at 2× and keeps up with the replay.
    await page.evaluate(() => {
      const t = (window as unknown as TrackPage).sceneFixture.replay.track();
      t.setSpeedMultiplier(2);
      t.play();
    });
    await expect.poll(async () => (await element(video)).playbackRate, { timeout: 2_000 }).toBe(2);
    for (let i = 0; i < 5; i++) {
      await page.waitForTimeout(600);
      const elapsed = await page.evaluate(() => (window as unknown as TrackPage).sceneFixture.replay.track().getElapsedMs());
      const shown = await element(video);
      expect(shown.paused).toBe(false);
      expect(Math.abs(shown.currentTime - (elapsed - 30_000) / 1000)).toBeLessThan(1);
    }

    await page.evaluate(() => (window as unknown as TrackPage).sceneFixture.replay.stop());
    await video.getByText('No video source connected.').waitFor({ timeout: 5_000 });
  }, 180_000);
});
