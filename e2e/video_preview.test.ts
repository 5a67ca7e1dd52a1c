import { randomUUID } from 'node:crypto';
import { existsSync, statSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { describe, expect, it } from 'vitest';
import { invokeOk } from './harness/invoke';
import { decodePng } from './harness/png';
import { withRtspPeer } from './harness/rtspPeer';
import { withHost } from './harness/withHost';

const rtspUrl = withRtspPeer();

const { host, openPage } = withHost();

describe('the live preview in a browser', () => {
  it('shows the test pattern from the MJPEG stream in an img element', async () => {
    const page = await openPage('main', host.urls.main);
    const port = (await invokeOk(page, 'video_start_rtsp_preview', { url: rtspUrl() })) as number;
    expect(port).toBeGreaterThan(0);
    await page.evaluate((p) => {
      // Laid over the home screen, not in place of it: emptying the body under the starting globe
      // made its engine fail.
      const img = document.createElement('img');
      img.id = 'preview';
      img.style.cssText = 'position:fixed;left:0;top:0;width:640px;height:360px;z-index:2147483647';
      img.src = `http://127.0.0.1:${p}/stream.mjpg`;
      document.body.appendChild(img);
    }, port);
    await page.waitForFunction(() => (document.getElementById('preview') as HTMLImageElement).naturalWidth > 0, undefined, {
      timeout: 20_000,
    });
    // testsrc2 is made of strongly coloured areas: distinct saturated colours once a frame is painted.
    const colours = async () => {
      const shot = decodePng(await page.locator('#preview').screenshot());
      const seen = new Set<string>();
      for (let y = 5; y < shot.height; y += 10) {
        for (let x = 5; x < shot.width; x += 10) {
          const [r, g, b] = shot.pixel(x, y);
          if (Math.max(r, g, b) - Math.min(r, g, b) > 80) seen.add(`${r >> 6},${g >> 6},${b >> 6}`);
        }
      }
      return seen.size;
    };
    await expect.poll(colours, { timeout: 10_000, interval: 100 }).toBeGreaterThanOrEqual(5);
    // Bytes resolve as a Uint8Array.
    const frame = (await invokeOk(page, 'video_grab_frame')) as Uint8Array;
    expect(Array.from(frame.slice(0, 2))).toEqual([0xff, 0xd8]);
    expect(await invokeOk(page, 'video_stop')).toBeNull();
    const after = (await invokeOk(page, 'video_grab_frame')) as Uint8Array;
    expect(Array.from(after.slice(0, 2))).toEqual([0xff, 0xd8]);
  });

  it('records, stops and finalizes into the trace folder', async () => {
    const page = await openPage('main', host.urls.main);
    const staging = path.join(process.env.TMPDIR ?? os.tmpdir(), `velmora3-video-${randomUUID()}.mp4`);
    const started = (await invokeOk(page, 'video_start_rtsp_recording', { url: rtspUrl(), recordingPath: staging })) as {
      port: number;
      recordingStartedAtMs: number;
    };
    expect(Object.keys(started)).toEqual(['port', 'recordingStartedAtMs']);
    expect(Math.abs(started.recordingStartedAtMs - Date.now())).toBeLessThan(10_000);
    // Stopped once the encoder has written a good part of a second of video.
    await expect.poll(() => (existsSync(staging) ? statSync(staging).size : 0), { timeout: 15_000, interval: 100 }).toBeGreaterThan(20_000);
    expect(await invokeOk(page, 'video_stop')).toBeNull();
    const finalPath = path.join(host.home, '.local/share/com.velmora3.app/projects/p1/traces/t1/video.mp4');
    expect(await invokeOk(page, 'video_finalize_recording', { stagingPath: staging, finalPath })).toBeNull();
    expect(existsSync(staging)).toBe(false);
    expect(statSync(finalPath).size).toBeGreaterThan(10_000);
  });
});
