import { mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import type { Page } from 'playwright-core';
import { beforeAll, describe, expect, it } from 'vitest';
import { allowPageErrors, artifactsDir } from './harness/browser';
import { buildLibrary } from './harness/libraryBuild.mjs';
import { decodePng } from './harness/png';
import { withHost } from './harness/withHost';

// Imagery in the real project window: the preview codec from the page's own assets, and a
// reopened project draping what it stored, with what it cannot read logged and left undrawn.

const PREFIX = '/__e2e__/imagery/';
let files: Map<string, string>;
beforeAll(async () => {
  const entry = new URL('./fixtures/imageryEntry.ts', import.meta.url).pathname;
  const built = await buildLibrary({ entry, fileName: 'imagery.js', base: PREFIX, worker: true });
  files = new Map([...built.files].map(([name, text]) => [`${PREFIX}${name}`, text]));
}, 180_000);
const { host, openPage } = withHost({ args: ['--test-control'] });

const yellowTiff = [...readFileSync(new URL('../tests/fixtures/imagery/yellow_rgb.tif', import.meta.url))];

/** Serves the built entry and loads it as `window.__seed`, once the home screen is up. */
async function seedModule(page: Page) {
  await page.locator('.home-carte, .etat-vide').first().waitFor();
  await page.context().route(`**${PREFIX}**`, (route) => {
    const body = files.get(new URL(route.request().url()).pathname);
    return body === undefined ? route.fulfill({ status: 404 }) : route.fulfill({ status: 200, contentType: 'text/javascript', body });
  });
  await page.evaluate(`import('${PREFIX}imagery.js').then((module) => { window.__seed = module; })`);
  await page.waitForFunction(() => '__seed' in window);
}

// A seabed 40 m to 200 m deep over 4.99..5.05 E, 42.99..43.04 N.
function seabed(): string {
  let text = 'lon lat depth\n';
  for (let r = 0; r <= 25; r++) for (let k = 0; k <= 30; k++) text += `${(4.99 + k * 0.002).toFixed(4)} ${(42.99 + r * 0.002).toFixed(4)} ${(40 + k * 4 + r * 1.5).toFixed(1)}\n`;
  return text;
}

/** Magenta with a clear band whose pixels keep a colour, 80 × 60. */
function magenta(): { width: number; height: number; rgba: number[] } {
  const width = 80;
  const height = 60;
  const rgba: number[] = [];
  for (let p = 0; p < width * height; p++) {
    const clear = Math.floor(p / width) % 20 < 3;
    rgba.push(230, 20, 200, clear ? 0 : 255);
  }
  return { width, height, rgba };
}

describe('imagery in the project window', () => {
  it('encodes and decodes a preview through the window worker, transparent colours kept byte for byte', async () => {
    const page = await openPage('main', host.urls.main);
    await seedModule(page);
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
    await seedModule(page);
    await page.evaluate(
      async ([text, tiff, picture]) => {
        const seed = (window as any).__seed;
        const project = await seed.createProject('Wreck site', '');
        const req = {
          type: 'import', format: 'xyz', sourceFileName: 'seabed.xyz', text, delimiter: 'space', hasHeader: true,
          mapping: { lonColumn: 0, latColumn: 1, elevationColumn: 2 }, coordinateSystem: { kind: 'wgs84' }, elevationSign: 'depth',
        };
        const terrain = await seed.importDataset(project.id, req, await seed.runImportWorker(req).result);
        const codec = seed.createImageryCodec();
        const layer = async (name: string, bytes: Uint8Array, bounds: object, preview?: Uint8Array, stored?: string) => {
          const id = seed.newId();
          const { projectPath } = await seed.storeImagerySource(project.id, id, bytes);
          if (preview) await seed.storeImageryPreview(project.id, id, preview);
          await seed.createImageryLayer({
            id, projectId: project.id, sourceLayerId: terrain.id, name, originalFilename: `${name}.tif`, kind: 'raster',
            projectPath: stored ?? projectPath, bounds,
          });
        };
        const webp = await codec.encodeImageryPreview({ ...picture, rgba: new Uint8Array(picture.rgba) });
        codec.dispose();
        // its source is no GeoTIFF: only the preview can draw it
        await layer('previewed', new Uint8Array([1, 2, 3]), { west: 5.0, south: 43.0, east: 5.02, north: 43.015 }, webp);
        await layer('decoded', new Uint8Array(tiff), { west: 5.02, south: 43.015, east: 5.04, north: 43.03 });
        await layer('broken', new Uint8Array([9, 9, 9, 9]), { west: 5.0, south: 43.015, east: 5.02, north: 43.03 });
        await layer('escaping', new Uint8Array(tiff), { west: 5.02, south: 43.0, east: 5.04, north: 43.015 }, undefined,
          `projects/${project.id}/../../projects/other/imagery/x/source.tif`);
      },
      [seabed(), yellowTiff, magenta()] as const,
    );
    await page.reload();
    await page.locator('.home-carte', { has: page.locator('.home-carte-nom', { hasText: 'Wreck site' }) }).dblclick();
    await page.waitForFunction(() => performance.getEntriesByName('scene-first-terrain-frame').length > 0, undefined, { timeout: 60_000 });
    await expect.poll(() => logged.filter((l) => l.startsWith('Failed to load imagery layer')).length, { timeout: 30_000 }).toBe(2);

    // both drawn mosaics show over the seabed: magenta from the preview, yellow from the GeoTIFF
    // by hue, since the seabed's light shades them
    const isMagenta = ([r, g, b]: number[]) => r > g + 60 && b > g + 60;
    const isYellow = ([r, g, b]: number[]) => r > b + 80 && g > b + 80;
    let counts = { magenta: 0, yellow: 0 };
    await expect
      .poll(
        async () => {
          const bytes = await page.screenshot();
          mkdirSync(artifactsDir, { recursive: true });
          writeFileSync(path.join(artifactsDir, 'viewer-imagery-draped.png'), bytes);
          const image = decodePng(bytes);
          counts = { magenta: 0, yellow: 0 };
          for (let y = 0; y < image.height; y += 2)
            for (let x = 0; x < image.width; x += 2) {
              const px = image.pixel(x, y);
              if (isMagenta(px)) counts.magenta += 1;
              if (isYellow(px)) counts.yellow += 1;
            }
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
