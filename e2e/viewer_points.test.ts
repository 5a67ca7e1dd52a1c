import { mkdirSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { beforeAll, describe, expect, it } from 'vitest';
import { buildPoisModule, loadPoisModule } from './fixtures/poisModule';
import { artifactsDir } from './harness/browser';
import { decodePng } from './harness/png';
import { withHost } from './harness/withHost';

// A project's points in the real project window: seeded through the data layer, opened from the
// home card, drawn by the markers' layer once the terrain is on screen.

const PROJECT = `Debris field ${process.pid}`;
let files: Map<string, string>;
beforeAll(async () => {
  files = await buildPoisModule();
}, 180_000);
const { host, openPage } = withHost({ args: ['--test-control'] });

// 40 m to 160 m deep over 4.99..5.05 E, 42.99..43.04 N.
function seabed(): string {
  let text = 'lon lat depth\n';
  for (let r = 0; r <= 25; r++)
    for (let k = 0; k <= 30; k++) text += `${(4.99 + k * 0.002).toFixed(4)} ${(42.99 + r * 0.002).toFixed(4)} ${(40 + k * 3 + r).toFixed(1)}\n`;
  return text;
}

describe('points in the project window', () => {
  it('draws the pins of 500 points placed on the terrain', async () => {
    const page = await openPage('main', host.urls.main);
    await page.setViewportSize({ width: 1400, height: 900 });
    await loadPoisModule(page, files);
    await page.evaluate(
      async ([text, title]) => {
        const s = (window as any).__pois;
        const project = await s.createProject(title, '');
        const req = {
          type: 'import', format: 'xyz', sourceFileName: 'seabed.xyz', text, delimiter: 'space', hasHeader: true,
          mapping: { lonColumn: 0, latColumn: 1, elevationColumn: 2 }, coordinateSystem: { kind: 'wgs84' }, elevationSign: 'depth',
        };
        const terrain = await s.importDataset(project.id, req, await s.runImportWorker(req).result);
        for (let i = 0; i < 500; i++) {
          const longitude = 5.0 + (i % 25) * 0.0016;
          const latitude = 43.0 + Math.floor(i / 25) * 0.0016;
          // On the seabed as the file draws it there, 2 m above.
          const seabed = -(40 + ((longitude - 4.99) / 0.002) * 3 + (latitude - 42.99) / 0.002);
          await s.createPoi({ projectId: project.id, latitude, longitude, elevation: seabed + 2, terrainElevation: seabed, sourceDatasetId: terrain.id, color: '#ff00ff' });
        }
      },
      [seabed(), PROJECT] as const,
    );
    await page.reload();
    await page.locator('.home-carte', { has: page.locator('.home-carte-nom', { hasText: PROJECT }) }).first().dblclick();
    await page.waitForFunction(() => performance.getEntriesByName('scene-first-terrain-frame').length > 0, undefined, { timeout: 60_000 });
    let pinned = 0;
    await expect
      .poll(
        async () => {
          const bytes = await page.screenshot();
          mkdirSync(artifactsDir, { recursive: true });
          writeFileSync(path.join(artifactsDir, 'viewer-points-500.png'), bytes);
          const image = decodePng(bytes);
          pinned = 0;
          for (let y = 0; y < image.height; y += 2)
            for (let x = 0; x < image.width; x += 2) {
              const [r, g, b] = image.pixel(x, y);
              if (r > g + 90 && b > g + 90) pinned += 1;
            }
          return pinned;
        },
        { timeout: 30_000, interval: 500 },
      )
      .toBeGreaterThan(300);
  });
});
