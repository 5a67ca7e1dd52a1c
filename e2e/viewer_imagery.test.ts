import { mkdirSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { beforeAll, describe, expect, it } from 'vitest';
import { allowPageErrors, artifactsDir } from './harness/browser';
import { buildImageryModule, drapedColours, IMAGERY_PROJECT, loadImageryModule, seedImageryProject } from './fixtures/imagerySeed';
import { decodePng } from './harness/png';
import { withHost } from './harness/withHost';

// Imagery in the real project window: the preview codec from the page's own assets, and a
// reopened project draping what it stored, with what it cannot read logged and left undrawn.

let files: Map<string, string>;
beforeAll(async () => {
  files = await buildImageryModule();
}, 180_000);
const { host, openPage } = withHost({ args: ['--test-control'] });

describe('imagery in the project window', () => {
  it('encodes and decodes a preview through the window worker, transparent colours kept byte for byte', async () => {
    const page = await openPage('main', host.urls.main);
    await loadImageryModule(page, files);
    const same = await page.evaluate(async () => {
      const seed = (window as any).__seed;
      const codec = seed.createImageryCodec();
      const width = 33;
      const height = 17;
      const rgba = new Uint8Array(width * height * 4);
      for (let i = 0; i < rgba.length; i++) rgba[i] = (i * 53 + 7) % 256;
      for (let p = 0; p < width * height; p += 2) rgba[p * 4 + 3] = 0;
      const webp = await codec.encodeImageryPreview({ width, height, rgba });
      const back = await codec.decodeImageryPreview(webp);
      codec.dispose();
      return back.width === width && back.height === height && back.rgba.every((v: number, i: number) => v === rgba[i]);
    });
    expect(same).toBe(true);
    // the codec's files come from the page's own assets, as WebAssembly
    const wasm = await page.evaluate(async () => {
      const answers = await Promise.all(['/webp/enc/webp_enc.wasm', '/webp/enc/webp_enc_simd.wasm', '/webp/dec/webp_dec.wasm'].map((p) => fetch(p)));
      return answers.map((a) => [a.status, a.headers.get('content-type')]);
    });
    expect(wasm).toEqual([[200, 'application/wasm'], [200, 'application/wasm'], [200, 'application/wasm']]);
  });

  it('reopens a project with its previewed and its decoded mosaics draped, the unreadable ones logged', async () => {
    allowPageErrors(
      { message: /^Failed to load imagery layer "broken":/, reason: 'its source is no GeoTIFF and it has no preview' },
      {
        message: /^Failed to load imagery layer "escaping":.*stored path leaves the project folder/,
        reason: 'its stored path leaves the project folder',
      },
    );
    const page = await openPage('main', host.urls.main);
    await page.setViewportSize({ width: 1400, height: 900 });
    const logged: string[] = [];
    page.on('console', (message) => {
      if (message.type() === 'error') logged.push(message.text());
    });
    await loadImageryModule(page, files);
    await seedImageryProject(page);
    await page.reload();
    await page.locator('.home-carte', { has: page.locator('.home-carte-nom', { hasText: IMAGERY_PROJECT }) }).dblclick();
    await page.waitForFunction(() => performance.getEntriesByName('scene-first-terrain-frame').length > 0, undefined, { timeout: 60_000 });
    await expect.poll(() => logged.filter((l) => l.startsWith('Failed to load imagery layer')).length, { timeout: 30_000 }).toBe(2);

    // both drawn mosaics show over the seabed: magenta from the preview, yellow from the GeoTIFF
    let counts = { magenta: 0, yellow: 0 };
    await expect
      .poll(
        async () => {
          const bytes = await page.screenshot();
          mkdirSync(artifactsDir, { recursive: true });
          writeFileSync(path.join(artifactsDir, 'viewer-imagery-draped.png'), bytes);
          counts = drapedColours(decodePng(bytes));
          return Math.min(counts.magenta, counts.yellow);
        },
        { timeout: 30_000, interval: 500 },
      )
      .toBeGreaterThan(500);
    expect(logged.find((l) => l.startsWith('Failed to load imagery layer "broken":'))).toBeDefined();
    expect(logged.find((l) => l.startsWith('Failed to load imagery layer "escaping":'))).toContain(
      'Reading the imagery failed: its stored path leaves the project folder',
    );
  });
});
