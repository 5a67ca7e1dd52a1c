import { mkdirSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import type { Page } from 'playwright-core';
import { beforeAll, describe, expect, it } from 'vitest';
import { buildProjectTerrainsModule, loadSeedModule } from './fixtures/projectTerrainsModule';
import { artifactsDir } from './harness/browser';
import { udpSockets } from './harness/udpSockets';
import { withHost } from './harness/withHost';
import { startTwoLinks } from './fixtures/liveLinks';
import { withChecksum } from './fixtures/nmea';

// The vehicle labels and the mission watch in a project window whose vessel and ROV are fed by
// outside senders, their links started from the Links list, as a crew would.

let files: Map<string, string>;
beforeAll(async () => {
  files = await buildProjectTerrainsModule();
}, 180_000);
const { host, openPage } = withHost({ args: ['--test-control'] });
const { bound, freePort } = udpSockets();

/** Five fixes a second at (lat, lon) in degrees and minutes, with the given heading and, for the ROV, a depth. */
async function startSender(port: number, lat: string, lon: string, heading: string, depth: string | null): Promise<() => void> {
  const socket = await bound();
  const timer = setInterval(() => {
    const lines = [`GPGGA,120000,${lat},N,${lon},E,1,08,0.9,0.0,M,0.0,M,,`, `GPHDT,${heading},T`, ...(depth ? [`SDDPT,${depth},0.0`] : [])];
    for (const line of lines) socket.send(withChecksum(line), port, '127.0.0.1');
  }, 200);
  return () => clearInterval(timer);
}

// A gentle slope some 400 m across, 40 m down at its middle.
function xyzText(lon: number, lat: number, depth: number, half = 12): string {
  let text = 'lon lat depth\n';
  for (let r = -half; r <= half; r++) for (let k = -half; k <= half; k++) text += `${lon + k * 0.0002} ${lat + r * 0.0002} ${depth + r * 0.2}\n`;
  return text;
}

async function seed(page: Page, name: string): Promise<void> {
  await loadSeedModule(page, files);
  await page.evaluate(
    async ({ text, name }) => {
      const data = (window as any).__seed;
      const request = {
        type: 'import', format: 'xyz', sourceFileName: 'bay.xyz', text, delimiter: 'space', hasHeader: true,
        mapping: { lonColumn: 0, latColumn: 1, elevationColumn: 2 }, coordinateSystem: { kind: 'wgs84' }, elevationSign: 'depth',
      };
      const project = await data.createProject(name, '');
      await data.importDataset(project.id, request, await data.runImportWorker(request).result);
      // The ROV first: the selected vehicle, which the watch follows.
      for (const [id, vehicle, type] of [['rov', 'Remora', 'rov'], ['ship', 'Aurore', 'vessel']]) {
        await data.dbInsertVehicle({ id: `${project.id}-${id}`, project_id: project.id, name: vehicle, type, model_asset_id: null, color: '#3b82f6' });
        await new Promise((resolve) => setTimeout(resolve, 5));
      }
    },
    { text: xyzText(5, 43, 40), name },
  );
}

describe('the labels and the mission watch in the project window', () => {
  it('labels a live vessel and ROV where they are, watches the ROV with the vessel beside it, runs the REC clock and drops a point', async () => {
    const page = await openPage('main', host.urls.main);
    await page.setViewportSize({ width: 1280, height: 760 });
    await seed(page, 'Watched dive');
    await page.reload();
    await page.locator('.home-carte', { has: page.locator('.home-carte-nom', { hasText: 'Watched dive' }) }).dblclick();
    await page.waitForFunction(() => performance.getEntriesByName('scene-first-terrain-frame').length > 0, undefined, { timeout: 60_000 });
    const { panel, ports } = await startTwoLinks(page, freePort);
    // The vessel 0.05' east of the ROV: some 68 m.
    const stops = [await startSender(ports[0], '4300.0000', '00500.0000', '090.0', '12.5'), await startSender(ports[1], '4300.0000', '00500.0500', '270.0', null)];
    try {
      const label = (name: string) => page.locator('.vlabels .vlabel', { hasText: name });
      await expect.poll(async () => [await label('Aurore').isVisible(), await label('Remora').isVisible()], { timeout: 20_000 }).toEqual([true, true]);
      // Each label beside its vehicle: the vessel's lies right of the ROV's, as it lies east.
      const [ship, rov] = [await label('Aurore').boundingBox(), await label('Remora').boundingBox()];
      expect(ship!.x).toBeGreaterThan(rov!.x);

      const strip = page.getByRole('region', { name: 'Mission watch' });
      await expect.poll(() => strip.textContent(), { timeout: 15_000 }).toMatch(/Remora.*Depth12\.5 m.*Heading090°.*VesselAurore 6\d m · 090°/);
      expect(await page.locator('.viewport').getAttribute('data-veille')).toBe('oui');

      await panel.getByRole('tab', { name: 'Fly' }).click();
      await panel.getByRole('button', { name: 'Start recording' }).click();
      await expect.poll(() => strip.locator('.veille-rec').textContent(), { timeout: 15_000 }).toMatch(/^REC 0:0[1-9]$/);
      mkdirSync(artifactsDir, { recursive: true });
      writeFileSync(path.join(artifactsDir, 'viewer-watch-recording.png'), await page.screenshot());

      // The pin drops a point on the seabed under the watched ROV.
      await strip.getByRole('button', { name: 'Mark a point from Remora' }).click();
      await page.getByRole('menuitem', { name: /On the seabed below/ }).click();
      await expect.poll(() => page.locator('.cockpit-annonce').textContent(), { timeout: 15_000 }).toMatch(/dropped under Remora/);
    } finally {
      for (const stop of stops) stop();
    }
  }, 150_000);
});
