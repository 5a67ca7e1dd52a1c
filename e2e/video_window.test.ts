import { mkdirSync, readFileSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import type { Page } from 'playwright-core';
import { afterEach, beforeAll, describe, expect, it } from 'vitest';
import { artifactsDir } from './harness/browser';
import { answerOpenWindowRequests, hostBridgeElement, openHostFixturePage } from './harness/hostFixturePage';
import { decodePng } from './harness/png';
import { withRtspPeer } from './harness/rtspPeer';
import { withFixturePage } from './harness/withFixturePage';
import { withHost } from './harness/withHost';

const rtspUrl = withRtspPeer();
const { host, openPage } = withHost();
const fixture = withFixturePage('/__video/', 'video/fixture/videoFixture.html');

let bridgeElement = '';
beforeAll(async () => {
  bridgeElement = await hostBridgeElement(host);
});

// Every page a test opens must end it without an uncaught error.
let pageErrors: string[] = [];
const watched = (page: Page) => {
  page.on('pageerror', (error) => pageErrors.push(`${page.url()}: ${error.message}`));
  return page;
};
afterEach(() => {
  const errors = pageErrors;
  pageErrors = [];
  expect(errors).toEqual([]);
});

async function openPanel(): Promise<Page> {
  // The main page's first load gives the context the cookie the fixture's socket needs.
  const page = watched(await openPage('main', host.urls.main));
  await openHostFixturePage(page, host, fixture(), bridgeElement);
  await page.getByRole('button', { name: 'Open video window' }).waitFor();
  return page;
}

const openVideoPage = async () => watched(await openPage('video', host.urls.video));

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

async function startPreview(panel: Page) {
  await panel.getByLabel('RTSP URL').fill(rtspUrl());
  await panel.getByRole('button', { name: 'Start preview' }).click();
  await panel.getByRole('button', { name: 'Stop' }).and(panel.locator(':enabled')).waitFor({ timeout: 30_000 });
}

async function stopPreview(panel: Page) {
  await panel.getByRole('button', { name: 'Stop' }).click();
  await panel.getByRole('button', { name: 'Start preview' }).and(panel.locator(':enabled')).waitFor();
}

describe('the video window beside the video section', () => {
  it('announces itself, then shows the live picture while the preview runs and the placeholder once it stops', async () => {
    const panel = await openPanel();
    expect(await panel.getByText('Not connected', { exact: true }).count()).toBe(1);
    const video = await openVideoPage();
    expect(await video.title()).toBe('Velmora 3 - Video');
    await panel.getByText('Connected', { exact: true }).waitFor();
    await video.getByText('No video source connected.').waitFor();

    await startPreview(panel);
    expect(await panel.getByTestId('summary').textContent()).toBe('RTSP · connected');
    await panel.getByText("The feed belongs to Comanche: it records with that vehicle's track.").waitFor();
    const picture = video.getByAltText('Live video feed');
    await expect.poll(() => picture.evaluate((img: HTMLImageElement) => img.naturalWidth), { timeout: 20_000 }).toBeGreaterThan(0);
    await expect.poll(async () => saturatedColours(await picture.screenshot()), { timeout: 10_000, interval: 100 }).toBeGreaterThanOrEqual(5);
    mkdirSync(artifactsDir, { recursive: true });
    await video.screenshot({ path: path.join(artifactsDir, 'video-window-live.png') });
    await panel.screenshot({ path: path.join(artifactsDir, 'video-section-previewing.png') });

    await stopPreview(panel);
    await video.getByText('No video source connected.').waitFor();
    expect(await video.getByAltText('Live video feed').count()).toBe(0);
    expect(await panel.getByTestId('summary').textContent()).toBe('RTSP · not connected');
  });

  it('shows the placeholder in a window opened after the preview started, until the next start', async () => {
    const panel = await openPanel();
    await startPreview(panel);
    const video = await openVideoPage();
    await video.getByText('No video source connected.').waitFor();
    await panel.getByText('Connected', { exact: true }).waitFor();
    // Still the placeholder once the window has had time to hear anything it would.
    await video.waitForTimeout(500);
    expect(await video.getByAltText('Live video feed').count()).toBe(0);
    await stopPreview(panel);
    await startPreview(panel);
    await expect.poll(() => video.getByAltText('Live video feed').evaluate((img: HTMLImageElement) => img.naturalWidth), { timeout: 20_000 }).toBeGreaterThan(0);
    await stopPreview(panel);
  });

  it('burns a caption into a frame grabbed from the running preview', async () => {
    const panel = await openPanel();
    await startPreview(panel);
    await expect
      .poll(() => panel.evaluate(async () => ((await window.__videoFixture.grabVideoFrame()) ?? []).length), { timeout: 20_000 })
      .toBeGreaterThan(0);
    const result = await panel.evaluate(async () => {
      const frame = (await window.__videoFixture.grabVideoFrame())!;
      const captioned = await window.__videoFixture.captionFrame(frame, ['Comanche', 'Depth 12.3 m', '2026-12-24 12:00:00']);
      const pixels = async (bytes: Uint8Array) => {
        const image = await createImageBitmap(new Blob([bytes as BlobPart], { type: 'image/jpeg' }));
        const canvas = new OffscreenCanvas(image.width, image.height);
        const ctx = canvas.getContext('2d')!;
        ctx.drawImage(image, 0, 0);
        return { width: image.width, height: image.height, data: ctx.getImageData(0, 0, image.width, image.height).data };
      };
      const [before, after] = [await pixels(frame), await pixels(captioned)];
      // Mean absolute difference over a corner of a fifth of the width and height.
      const difference = (left: boolean, bottom: boolean) => {
        const w = Math.floor(before.width / 5);
        const h = Math.floor(before.height / 5);
        const x0 = left ? 0 : before.width - w;
        const y0 = bottom ? before.height - h : 0;
        let sum = 0;
        for (let y = y0; y < y0 + h; y++) {
          for (let x = x0; x < x0 + w; x++) {
            const i = (y * before.width + x) * 4;
            sum += Math.abs(before.data[i] - after.data[i]) + Math.abs(before.data[i + 1] - after.data[i + 1]) + Math.abs(before.data[i + 2] - after.data[i + 2]);
          }
        }
        return sum / (w * h * 3);
      };
      return {
        head: Array.from(captioned.slice(0, 2)),
        sizes: [before.width, before.height, after.width, after.height],
        bottomLeft: difference(true, true),
        topRight: difference(false, false),
      };
    });
    expect(result.head).toEqual([0xff, 0xd8]);
    expect(result.sizes.slice(2)).toEqual(result.sizes.slice(0, 2));
    expect(result.bottomLeft).toBeGreaterThan(5);
    expect(result.topRight).toBeLessThan(result.bottomLeft / 3);
    await stopPreview(panel);
  });

  it('makes sure of the video window: opened through the main page when it is missing, at once when it is open', async () => {
    const panel = await openPanel();
    const opened = await answerOpenWindowRequests(panel, openVideoPage);
    await panel.evaluate(() => window.__videoFixture.ensureVideoWindow());
    expect(opened).toHaveLength(1);
    await opened[0].getByText('No video source connected.').waitFor();
    const started = Date.now();
    await panel.evaluate(() => window.__videoFixture.ensureVideoWindow());
    expect(Date.now() - started).toBeLessThan(5_000);
    expect(opened).toHaveLength(1);
  });

  it('finds no capture device on a machine without one', async () => {
    const panel = await openPanel();
    await panel.getByRole('radio', { name: 'Capture card (USB/UVC)' }).click();
    await panel.getByRole('button', { name: 'Refresh devices' }).and(panel.locator(':enabled')).waitFor({ timeout: 30_000 });
    await panel.getByRole('button', { name: 'Refresh devices' }).click();
    await panel.getByRole('button', { name: 'Refresh devices' }).and(panel.locator(':enabled')).waitFor({ timeout: 30_000 });
    expect(await panel.getByRole('button', { name: /^Device: / }).textContent()).toBe('No devices found');
    expect(await panel.getByRole('alert').count()).toBe(0);
    expect(await panel.getByRole('button', { name: 'Start preview' }).isDisabled()).toBe(true);
    expect(await panel.getByTestId('summary').textContent()).toBe('Capture card · not connected');
  });
});

describe("the video window's built page", () => {
  it('loads no three.js and no database code', () => {
    const dist = fileURLToPath(new URL('../dist/', import.meta.url));
    const html = readFileSync(path.join(dist, 'video.html'), 'utf8');
    const pending = [...html.matchAll(/(?:src|href)="\/(assets\/[^"]+\.js)"/g)].map((m) => m[1]);
    const loaded = new Set<string>();
    while (pending.length > 0) {
      const file = pending.pop()!;
      if (loaded.has(file)) continue;
      loaded.add(file);
      const text = readFileSync(path.join(dist, file), 'utf8');
      for (const [, name] of text.matchAll(/from\s*"\.\/([^"]+\.js)"/g)) pending.push(`assets/${name}`);
    }
    const code = [...loaded].map((file) => readFileSync(path.join(dist, file), 'utf8')).join('\n');
    expect(code).toContain('Live video feed');
    for (const marker of ['WebGLRenderer', 'plugin:sql|', 'PRAGMA ', 'CREATE TABLE']) expect(code).not.toContain(marker);
  });
});

declare global {
  interface Window {
    __videoFixture: {
      captionFrame: (bytes: Uint8Array, lines: readonly string[]) => Promise<Uint8Array>;
      ensureVideoWindow: () => Promise<void>;
      grabVideoFrame: () => Promise<Uint8Array | null>;
    };
  }
}
