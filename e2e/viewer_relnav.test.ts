import { mkdirSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import type { Page } from 'playwright-core';
import { beforeAll, describe, expect, it } from 'vitest';
import { buildProjectTerrainsModule, loadSeedModule } from './fixtures/projectTerrainsModule';
import { artifactsDir } from './harness/browser';
import { decodePng, type Image } from './harness/png';
import { udpSockets } from './harness/udpSockets';
import { withHost } from './harness/withHost';
import { startTwoLinks } from './fixtures/liveLinks';
import { withChecksum } from './fixtures/nmea';

// The link line, the table and the alert chip between two vehicles of a project opened from the
// home screen, their links started from the Links list and fed by outside senders, as a crew would.

let files: Map<string, string>;
beforeAll(async () => {
  files = await buildProjectTerrainsModule();
}, 180_000);
const { host, openPage } = withHost({ args: ['--test-control'] });
const { bound, freePort } = udpSockets();

// A vehicle at (lat minutes, lon minutes) read at every fix, 12.5 m down, five fixes a second.
async function startMovingSender(port: number, at: () => [string, string]): Promise<() => void> {
  const socket = await bound();
  const timer = setInterval(() => {
    const [lat, lon] = at();
    for (const line of [`GPGGA,120000,${lat},N,${lon},E,1,08,0.9,0.0,M,0.0,M,,`, 'GPHDT,90.0,T', 'SDDPT,12.5,0.0']) socket.send(withChecksum(line), port, '127.0.0.1');
  }, 200);
  return () => clearInterval(timer);
}

// A vehicle holding still.
const startSender = (port: number, lat: string, lon: string) => startMovingSender(port, () => [lat, lon]);

// A gentle slope some 400 m across.
function xyzText(lon: number, lat: number, depth: number, half = 12): string {
  let text = 'lon lat depth\n';
  for (let r = -half; r <= half; r++) for (let k = -half; k <= half; k++) text += `${lon + k * 0.0002} ${lat + r * 0.0002} ${depth + r * 0.2}\n`;
  return text;
}

async function seed(page: Page, name: string, ids: string): Promise<void> {
  await loadSeedModule(page, files);
  await page.evaluate(
    async ({ text, name, ids }) => {
      const data = (window as any).__seed;
      const request = {
        type: 'import', format: 'xyz', sourceFileName: 'bay.xyz', text, delimiter: 'space', hasHeader: true,
        mapping: { lonColumn: 0, latColumn: 1, elevationColumn: 2 }, coordinateSystem: { kind: 'wgs84' }, elevationSign: 'depth',
      };
      const project = await data.createProject(name, '');
      await data.importDataset(project.id, request, await data.runImportWorker(request).result);
      for (const [id, vehicle] of [[`${ids}-a`, 'Alpha'], [`${ids}-b`, 'Bravo']]) {
        await data.dbInsertVehicle({ id, project_id: project.id, name: vehicle, type: 'rov', model_asset_id: null, color: '#3b82f6' });
        await new Promise((resolve) => setTimeout(resolve, 5));
      }
    },
    { text: xyzText(5, 43, 40), name, ids },
  );
}

const LINE = [0x8a, 0x97, 0xa6];

/**
 * Pixels left of `right` that changed between the two shots and match the known-trend line at 0.85
 * over the later shot: their count, their width across, and how far they stray from one straight line.
 */
function linePixels(withLine: Image, without: Image, right: number, bottom = withLine.height) {
  const xs: number[] = [];
  const ys: number[] = [];
  for (let y = 0; y < bottom; y++) {
    for (let x = 0; x < right; x++) {
      const seen = withLine.pixel(x, y);
      const behind = without.pixel(x, y);
      if (Math.abs(seen[0] - behind[0]) + Math.abs(seen[1] - behind[1]) + Math.abs(seen[2] - behind[2]) < 24) continue;
      if ([0, 1, 2].every((i) => Math.abs(seen[i] - (0.85 * LINE[i] + 0.15 * behind[i])) < 14)) {
        xs.push(x);
        ys.push(y);
      }
    }
  }
  const n = xs.length;
  const mx = xs.reduce((a, b) => a + b, 0) / n;
  const my = ys.reduce((a, b) => a + b, 0) / n;
  let sxy = 0;
  let sxx = 0;
  for (let i = 0; i < n; i++) {
    sxy += (xs[i] - mx) * (ys[i] - my);
    sxx += (xs[i] - mx) ** 2;
  }
  const slope = sxx > 0 ? sxy / sxx : 0;
  const stray = Math.sqrt(ys.reduce((a, y, i) => a + (y - my - slope * (xs[i] - mx)) ** 2, 0) / Math.max(1, n));
  return { count: n, across: n > 0 ? Math.max(...xs) - Math.min(...xs) : 0, stray };
}

/** Opens the seeded project and starts both links, fed from the ports it returns. */
async function openWithLinks(page: Page, name: string, ids: string) {
  await page.setViewportSize({ width: 1280, height: 760 });
  await seed(page, name, ids);
  await page.reload();
  await page.locator('.home-carte', { has: page.locator('.home-carte-nom', { hasText: name }) }).dblclick();
  await page.waitForFunction(() => performance.getEntriesByName('scene-first-terrain-frame').length > 0, undefined, { timeout: 60_000 });
  const { ports, links } = await startTwoLinks(page, freePort);
  return { ports, links };
}

const METRES_PER_DEGREE = 111_320;
const minutesOf = (degrees: number, width: number) => {
  const whole = Math.floor(degrees);
  return `${String(whole).padStart(width, '0')}${((degrees - whole) * 60).toFixed(4).padStart(7, '0')}`;
};

/** Two ROVs either side of the terrain's middle on one east-west line, b `offset` metres north of it. */
function course(apart: number) {
  const state = { apart, rate: 0, since: Date.now(), offset: 0 };
  const distance = () => state.apart + (state.rate * (Date.now() - state.since)) / 1000;
  const lonAt = (east: number) => 5 + east / (METRES_PER_DEGREE * Math.cos((43 * Math.PI) / 180));
  return {
    a: (): [string, string] => [minutesOf(43, 2), minutesOf(lonAt(-distance() / 2), 3)],
    b: (): [string, string] => [minutesOf(43 + state.offset / METRES_PER_DEGREE, 2), minutesOf(lonAt(distance() / 2), 3)],
    /** `rate`: metres a second between the two, closing when negative. */
    set(rate: number, offset = state.offset) {
      state.apart = distance();
      state.since = Date.now();
      state.rate = rate;
      state.offset = offset;
    },
  };
}

describe('relative navigation in the project window', () => {
  it('shows and hides the table with T, opens it from the chip, and closes it some 20 s after the alert has gone', async () => {
    const page = await openPage('main', host.urls.main);
    const { ports } = await openWithLinks(page, 'Closing ROVs', 'close');
    // Closing at 2 m/s, 80 m abeam: a closest approach too wide to alert.
    const move = course(240);
    move.set(-2, 80);
    const stops = [await startMovingSender(ports[0], move.a), await startMovingSender(ports[1], move.b)];
    const table = page.locator('.relnav-plaque');
    const row = page.locator('.relnav-table tbody tr');
    const chip = page.locator('.relnav-puce');
    const pressT = async () => {
      await page.evaluate(() => (document.activeElement as HTMLElement | null)?.blur());
      await page.keyboard.press('t');
    };
    try {
      await pressT();
      await expect.poll(() => row.locator('td').allTextContents(), { timeout: 15_000 }).toEqual([
        'Alpha → Bravo', expect.stringMatching(/ m$/), expect.stringMatching(/°$/), '0 m', expect.stringMatching(/°$/), expect.stringMatching(/^-\d\.\d m\/s$/),
        expect.stringMatching(/ m in /), 'CLOSING',
      ]);
      expect(await row.getAttribute('data-alerte')).toBeNull();
      expect(await chip.count()).toBe(0);
      mkdirSync(artifactsDir, { recursive: true });
      writeFileSync(path.join(artifactsDir, 'viewer-relnav-table.png'), await page.screenshot());
      // The rows the table takes are on the viewport, for the left panel and the tool hint.
      expect(await page.locator('.viewport').evaluate((v) => getComputedStyle(v).getPropertyValue('--relnav-lignes').trim())).toBe('1');
      await pressT();
      await expect.poll(() => table.count()).toBe(0);

      // Head-on: the chip comes up, and opens the table as from the alert.
      move.set(-2, 0);
      await chip.waitFor({ timeout: 20_000 });
      expect(await chip.textContent()).toMatch(/^Alpha ↔ Bravo · CPA \d+\.\d m in \d/);
      writeFileSync(path.join(artifactsDir, 'viewer-relnav-chip.png'), await page.screenshot());
      await chip.click();
      await expect.poll(() => row.getAttribute('data-alerte')).toBe('oui');
      expect(await chip.count()).toBe(0);

      // Parting: the alert goes, and the table some 20 s after.
      move.set(2);
      await expect.poll(() => row.getAttribute('data-alerte'), { timeout: 20_000, interval: 100 }).toBeNull();
      // Seen a little after the fact on a loaded machine: the bounds leave it 3 s either side.
      const gone = Date.now();
      await page.waitForTimeout(16_000);
      expect(await table.count()).toBe(1);
      await expect.poll(() => table.count(), { timeout: 10_000, interval: 100 }).toBe(0);
      expect(Date.now() - gone).toBeGreaterThan(17_000);
      expect(Date.now() - gone).toBeLessThan(23_000);

      // The Live ROV panel's switch toggles it as T does, and follows what is shown.
      const panel = page.locator('.rov-panel');
      await panel.getByRole('tab', { name: 'Fly' }).click();
      const toggle = panel.getByRole('switch', { name: 'Relative navigation table' });
      expect(await toggle.getAttribute('aria-checked')).toBe('false');
      await toggle.click();
      await expect.poll(() => table.count()).toBe(1);
      expect(await toggle.getAttribute('aria-checked')).toBe('true');
      await pressT();
      await expect.poll(() => toggle.getAttribute('aria-checked')).toBe('false');
      expect(await table.count()).toBe(0);
    } finally {
      for (const stop of stops) stop();
    }
  }, 150_000);

  it('draws the line between two receiving vehicles over the terrain, and takes it away when their links go quiet', async () => {
    const page = await openPage('main', host.urls.main);
    const { ports, links } = await openWithLinks(page, 'Two ROVs', 'rov');
    // 0.1' of longitude apart: some 136 m across the terrain's middle.
    const stops = [await startSender(ports[0], '4300.0000', '00459.9500'), await startSender(ports[1], '4300.0000', '00500.0500')];
    let withLine: Buffer;
    try {
      await expect.poll(() => links.locator('.rov-lien-etat').allTextContents(), { timeout: 10_000 }).toEqual([expect.stringMatching(/^Receiving/), expect.stringMatching(/^Receiving/)]);
      // Still vehicles: a stable trend once the range rate has held 1.5 s.
      await page.waitForTimeout(4000);
      withLine = await page.screenshot();
      mkdirSync(artifactsDir, { recursive: true });
      writeFileSync(path.join(artifactsDir, 'viewer-relnav-line.png'), withLine);
    } finally {
      for (const stop of stops) stop();
    }
    await expect.poll(() => links.locator('.rov-lien-etat').allTextContents(), { timeout: 10_000 }).not.toContainEqual(expect.stringMatching(/^Receiving/));
    await page.waitForTimeout(1000);
    const without = await page.screenshot();
    writeFileSync(path.join(artifactsDir, 'viewer-relnav-no-line.png'), without);
    // The scene left of the inspector, where the link texts change too, and above the mission watch, whose fix line changes.
    const right = Math.floor((await page.locator('.inspecteur').boundingBox())!.x);
    const bottom = Math.floor((await page.locator('.veille').boundingBox())?.y ?? 760);
    const line = linePixels(decodePng(withLine), decodePng(without), right, bottom);
    expect(line.count).toBeGreaterThan(40);
    expect(line.across).toBeGreaterThan(60);
    expect(line.stray).toBeLessThan(2);
  }, 150_000);
});
