import BetterSqlite3 from 'better-sqlite3';
import { execFileSync } from 'node:child_process';
import { mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import type { Page } from 'playwright-core';
import { beforeAll, describe, expect, it } from 'vitest';
import { appFolders } from '../tools/harness/environment.mjs';
import { buildPoisModule, loadPoisModule } from './fixtures/poisModule';
import { artifactsDir } from './harness/browser';
import { invokeOk } from './harness/invoke';
import { decodePng, type Image } from './harness/png';
import { withRtspPeer } from './harness/rtspPeer';
import { udpSockets } from './harness/udpSockets';
import { withHost } from './harness/withHost';
import { withChecksum } from './fixtures/nmea';

// Points from the view and the keyboard in the real project window: P and a click on the drawn
// terrain, a digit typing the point, its marker chosen with a click and Ctrl+click; O and I under
// a vehicle fed by an outside sender, and the camera's frame attached to a drop.

let files: Map<string, string>;
beforeAll(async () => {
  files = await buildPoisModule();
}, 180_000);
const rtspUrl = withRtspPeer();
const { host, openPage } = withHost({ args: ['--test-control'] });
const { bound, freePort } = udpSockets();

const SEABED_M = 20;
const FIX_DEPTH_M = 12.5;

// A flat seabed 20 m deep, 1.3 km across around 43 N 5 E.
function xyzText(): string {
  let text = 'lon lat depth\n';
  for (let r = -20; r <= 20; r++) for (let k = -20; k <= 20; k++) text += `${5 + k * 0.0004} ${43 + r * 0.0004} ${SEABED_M}\n`;
  return text;
}

// A fix over the middle of the terrain, five times a second.
async function startSender(port: number): Promise<() => void> {
  const socket = await bound();
  const timer = setInterval(() => {
    for (const line of ['GPGGA,120000,4300.0000,N,00500.0000,E,1,08,0.9,0.0,M,0.0,M,,', 'GPHDT,271.6,T', `SDDPT,${FIX_DEPTH_M},0.0`]) {
      socket.send(withChecksum(line), port, '127.0.0.1');
    }
  }, 200);
  return () => clearInterval(timer);
}

interface PoiRow {
  id: string;
  name: string;
  elevation: number;
  terrain_elevation: number | null;
  origin: string | null;
  type_id: string | null;
  vertical_mode: string;
}

function rows<T>(sql: string, ...params: unknown[]): T[] {
  const db = new BetterSqlite3(appFolders(host.home).database, { readonly: true });
  try {
    return db.prepare(sql).all(...params) as T[];
  } finally {
    db.close();
  }
}
const points = (projectId: string) => rows<PoiRow>('SELECT * FROM pois WHERE project_id = ? ORDER BY created_at, rowid', projectId);

interface Seeded {
  projectId: string;
  wreck: string;
  debris: string;
}

async function openProject(name: string, port: number): Promise<{ page: Page; seeded: Seeded }> {
  const page = await openPage('main', host.urls.main);
  await page.setViewportSize({ width: 1400, height: 900 });
  await loadPoisModule(page, files);
  const seeded = await page.evaluate(
    async ([text, projectName, udpPort]) => {
      const s = (window as any).__pois;
      const project = await s.createProject(projectName, '');
      const req = {
        type: 'import', format: 'xyz', sourceFileName: 'flat.xyz', text, delimiter: 'space', hasHeader: true,
        mapping: { lonColumn: 0, latColumn: 1, elevationColumn: 2 }, coordinateSystem: { kind: 'wgs84' }, elevationSign: 'depth',
      };
      await s.importDataset(project.id, req, await s.runImportWorker(req).result);
      const wreck = await s.createPoiType(project.id, { code: 'WRK', label: 'Wreck' });
      const debris = await s.createPoiType(project.id, { code: 'DEB', label: 'Debris' });
      const vehicleId = `rov-${project.id}`;
      await s.dbInsertVehicle({ id: vehicleId, project_id: project.id, name: 'ROV 1', type: 'rov', model_asset_id: null, color: '#3b82f6' });
      await s.dbUpsertTelemetryWiring({
        vehicle_id: vehicleId, transport: JSON.stringify({ kind: 'udp', bindAddress: '127.0.0.1', port: udpPort }), simulator: null, updated_at: '2026-01-01T00:00:00.000Z',
      });
      return { projectId: project.id, wreck: wreck.id, debris: debris.id };
    },
    [xyzText(), name, port] as const,
  );
  await page.reload();
  await page.locator('.home-carte', { has: page.locator('.home-carte-nom', { hasText: name }) }).first().dblclick();
  await page.locator('.visionneuse:not([data-ouverture])').waitFor({ timeout: 60_000 });
  await page.waitForFunction(() => performance.getEntriesByName('scene-first-terrain-frame').length > 0, undefined, { timeout: 60_000 });
  return { page, seeded };
}

const notice = (page: Page) => page.locator('.cockpit-annonce').textContent();
const panelTitle = (page: Page) => page.locator('.poi-panneau:not([hidden]) .poi-titre').textContent();

async function shot(page: Page, name: string) {
  mkdirSync(artifactsDir, { recursive: true });
  await page.screenshot({ path: path.join(artifactsDir, `${name}.png`) });
}

/** Where the view draws a marker's head above the point at (x, y): the scene's pin height for its camera. */
async function headAbove(page: Page, at: { x: number; y: number }) {
  const viewHeight = await page.locator('.viewport canvas').first().evaluate((c) => c.clientHeight);
  const pinPx = (0.07 * (1 / Math.tan((50 * Math.PI) / 360)) * viewHeight) / 2;
  return { x: at.x, y: at.y - (1 - 23.04 / 64) * pinPx };
}

function bluePixels(image: Image, at: { x: number; y: number }, r = 14): number {
  let n = 0;
  for (let dy = -r; dy <= r; dy++)
    for (let dx = -r; dx <= r; dx++) {
      const [R, G, B] = image.pixel(Math.round(at.x + dx), Math.round(at.y + dy));
      if (Math.abs(R - 59) < 40 && Math.abs(G - 130) < 40 && Math.abs(B - 246) < 40) n++;
    }
  return n;
}

async function startLink(page: Page) {
  await page.getByRole('button', { name: 'Monitor' }).click();
  const panel = page.locator('.rov-panel');
  await panel.waitFor();
  await panel.getByRole('tab', { name: 'Setup' }).click();
  await panel.getByRole('button', { name: /^Link/ }).click();
  const setup = panel.getByRole('tabpanel', { name: 'Setup' });
  await setup.getByRole('button', { name: 'Start' }).click();
  return { panel, setup };
}

describe('points from the view and the keyboard', () => {
  it('places a point with P and a click, types it with 1, and chooses markers with a click and Ctrl+click', async () => {
    const { page, seeded } = await openProject(`Point keys ${process.pid}`, await freePort());
    const box = (await page.locator('.viewport canvas').first().boundingBox())!;
    const a = { x: box.x + box.width / 2, y: box.y + box.height / 2 };
    const b = { x: a.x + 160, y: a.y + 40 };

    await page.keyboard.press('p');
    await page.mouse.click(a.x, a.y);
    await expect.poll(() => points(seeded.projectId).length, { timeout: 10_000 }).toBe(1);
    const [placed] = points(seeded.projectId);
    expect(placed).toMatchObject({ name: 'POI 001', origin: 'manual' });
    expect(placed.elevation).toBeCloseTo(-SEABED_M, 0);
    expect(placed.terrain_elevation).toBeCloseTo(placed.elevation, 6);
    await expect.poll(() => panelTitle(page)).toBe('POI 001');
    // The new point's pin, in the points' default blue, stands over the click.
    const head = await headAbove(page, a);
    await expect.poll(async () => bluePixels(decodePng(await page.screenshot()), head), { timeout: 10_000 }).toBeGreaterThan(30);
    await shot(page, 'viewer-point-placed');

    await page.keyboard.press('1');
    await expect.poll(() => points(seeded.projectId)[0], { timeout: 10_000 }).toMatchObject({ name: 'WRK-001', type_id: seeded.wreck });
    await expect.poll(() => notice(page)).toBe('WRK-001 · Wreck');

    await page.keyboard.press('p');
    await page.mouse.click(b.x, b.y);
    await expect.poll(() => points(seeded.projectId).length, { timeout: 10_000 }).toBe(2);
    await expect.poll(() => panelTitle(page)).toBe('POI 001');

    const headA = await headAbove(page, a);
    await page.mouse.click(headA.x, headA.y);
    await expect.poll(() => panelTitle(page)).toBe('WRK-001');
    const headB = await headAbove(page, b);
    await page.keyboard.down('Control');
    await page.mouse.click(headB.x, headB.y);
    await page.keyboard.up('Control');
    const site = page.getByRole('complementary', { name: 'Site' });
    await expect
      .poll(async () => (await site.locator('[role="treeitem"][aria-selected="true"]').allTextContents()).sort())
      .toEqual([expect.stringMatching(/^POI 001/), expect.stringMatching(/^WRK-001/)]);
    await shot(page, 'viewer-points-chosen');
  });

  it('drops points under and at a live vehicle with O and I, a digit typing the drop at once', async () => {
    const port = await freePort();
    const { page, seeded } = await openProject(`Point drops ${process.pid}`, port);
    const { panel } = await startLink(page);
    const stop = await startSender(port);
    try {
      await panel.getByRole('tab', { name: 'Fly' }).click();
      await expect.poll(() => panel.locator('.rov-position').textContent(), { timeout: 15_000 }).toBe('43.00000° N  5.00000° E');

      await page.keyboard.press('o');
      await page.keyboard.press('2');
      await expect.poll(() => points(seeded.projectId).length, { timeout: 10_000 }).toBe(1);
      const [under] = points(seeded.projectId);
      expect(under).toMatchObject({ origin: 'seabed', vertical_mode: 'terrain' });
      expect(under.elevation).toBeCloseTo(-SEABED_M, 0);
      await expect.poll(() => points(seeded.projectId)[0], { timeout: 10_000 }).toMatchObject({ type_id: seeded.debris, name: 'DEB-001' });
      await expect.poll(() => notice(page), { timeout: 10_000 }).toBe('DEB-001 · Debris');

      await page.keyboard.press('i');
      await expect.poll(() => notice(page), { timeout: 10_000 }).toBe('POI 001 dropped at ROV 1, 13 m · 1–9 to set its type');
      await expect.poll(() => points(seeded.projectId).length, { timeout: 10_000 }).toBe(2);
      expect(points(seeded.projectId)[1]).toMatchObject({ name: 'POI 001', origin: 'vehicle', vertical_mode: 'absolute', elevation: -FIX_DEPTH_M });
      await shot(page, 'viewer-point-dropped');
    } finally {
      stop();
    }
  });

  it("attaches the previewed camera's captioned frame to a drop", async () => {
    const port = await freePort();
    const { page, seeded } = await openProject(`Point photo ${process.pid}`, port);
    const { setup, panel } = await startLink(page);
    const stop = await startSender(port);
    try {
      await setup.getByRole('button', { name: /^Video/ }).click();
      const video = setup.locator('.video-source');
      await video.getByLabel('RTSP URL').fill(rtspUrl());
      await video.getByRole('button', { name: 'Start preview' }).click();
      await expect.poll(() => video.getByRole('button', { name: 'Stop' }).isEnabled(), { timeout: 20_000 }).toBe(true);
      await panel.getByRole('tab', { name: 'Fly' }).click();
      await expect.poll(() => panel.locator('.rov-position').textContent(), { timeout: 15_000 }).toBe('43.00000° N  5.00000° E');
      // A drop before the preview's first frame rightly goes without a photo; a loaded machine decodes it late.
      await expect.poll(async () => (await invokeOk(page, 'video_grab_frame')) !== null, { timeout: 30_000 }).toBe(true);

      await page.keyboard.press('o');
      await expect.poll(() => notice(page), { timeout: 20_000 }).toBe('POI 001 dropped under ROV 1 · photo attached · 1–9 to set its type');
      const [poi] = points(seeded.projectId);
      const [photo] = rows<{ type: string; original_filename: string; mime_type: string; project_path: string }>(
        'SELECT * FROM poi_attachments WHERE poi_id = ?',
        poi.id,
      );
      expect(photo).toMatchObject({ type: 'photo', original_filename: 'POI 001.jpg', mime_type: 'image/jpeg' });
      const file = path.join(appFolders(host.home).data, photo.project_path);
      expect(photo.project_path.startsWith(`projects/${seeded.projectId}/media/poi/${poi.id}/`)).toBe(true);
      const bytes = readFileSync(file);
      expect([...bytes.subarray(0, 2)]).toEqual([0xff, 0xd8]);

      // The caption's light ink and dark halo fill the bottom-left corner, which a bare frame does not have.
      const bare = Buffer.from((await invokeOk(page, 'video_grab_frame')) as Uint8Array);
      const captionInk = (image: Image) => {
        let n = 0;
        for (let y = Math.floor(image.height * 0.75); y < image.height; y++)
          for (let x = 0; x < Math.floor(image.width * 0.5); x++) {
            const [r, g, b] = image.pixel(x, y);
            if (Math.max(r, g, b) - Math.min(r, g, b) < 24 && (r > 225 || r < 30)) n++;
          }
        return n;
      };
      const decode = (jpeg: Buffer) => decodePng(execFileSync('convert', ['jpg:-', 'png:-'], { input: jpeg }));
      const [withCaption, without] = [decode(bytes), decode(bare)];
      mkdirSync(artifactsDir, { recursive: true });
      writeFileSync(path.join(artifactsDir, 'viewer-drop-photo.jpg'), bytes);
      expect(captionInk(withCaption) - captionInk(without)).toBeGreaterThan(150);
    } finally {
      stop();
    }
  });
});
