import BetterSqlite3 from 'better-sqlite3';
import { mkdirSync } from 'node:fs';
import path from 'node:path';
import type { Page } from 'playwright-core';
import { beforeAll, describe, expect, it } from 'vitest';
import { buildProjectTerrainsModule, loadSeedModule } from './fixtures/projectTerrainsModule';
import { artifactsDir } from './harness/browser';
import { withHost } from './harness/withHost';

// The project window's vehicles as the database sees them after an opening from the home card:
// the stored port of the project's "default" vehicle kept, the others' defaults written, and
// another project's "default" row never touched; and the Library tab's edits of them.

let files: Map<string, string>;
beforeAll(async () => {
  files = await buildProjectTerrainsModule();
}, 180_000);
const { host, openPage } = withHost({ args: ['--test-control'] });

const STORED_AT = '2026-01-01T00:00:00.000Z';

interface Seeded {
  three: string;
  random: string;
  randomRov: string;
  demo: string;
}

function xyzText(lon: number, lat: number, depth: number, half = 20): string {
  let text = 'lon lat depth\n';
  for (let r = -half; r <= half; r++) for (let k = -half; k <= half; k++) text += `${lon + k * 0.0004} ${lat + r * 0.0004} ${depth + k * 0.05}\n`;
  return text;
}

async function seed(page: Page): Promise<Seeded> {
  await loadSeedModule(page, files);
  return page.evaluate(
    async ({ text, storedAt }) => {
      const data = (window as any).__seed;
      const request = {
        type: 'import', format: 'xyz', sourceFileName: 'bay.xyz', text, delimiter: 'space', hasHeader: true,
        mapping: { lonColumn: 0, latColumn: 1, elevationColumn: 2 }, coordinateSystem: { kind: 'wgs84' }, elevationSign: 'depth',
      };
      const three = await data.createProject('Three vehicles', '');
      await data.importDataset(three.id, request, await data.runImportWorker(request).result);
      const vehicle = (id: string, projectId: string, name: string, type = 'rov') =>
        data.dbInsertVehicle({ id, project_id: projectId, name, type, model_asset_id: null, color: '#3b82f6' });
      await vehicle('default', three.id, 'ROV 1');
      await data.dbUpsertTelemetryWiring({
        vehicle_id: 'default', transport: JSON.stringify({ kind: 'udp', bindAddress: '0.0.0.0', port: 29600 }), simulator: null, updated_at: storedAt,
      });
      // Listed oldest first: the creation times must differ.
      await new Promise((resolve) => setTimeout(resolve, 5));
      await vehicle('rov-2', three.id, 'ROV 2');
      await new Promise((resolve) => setTimeout(resolve, 5));
      await vehicle('ship-3', three.id, 'Ship', 'vessel');

      const random = await data.createProject('Random ROV', '');
      const randomRov = crypto.randomUUID();
      await vehicle(randomRov, random.id, 'ROV 1');

      const demo = await data.createProject(data.MONITORING_DEMO_NAME, data.MONITORING_DEMO_DESCRIPTION);
      for (const [name, type] of [['Support vessel', 'vessel'], ['ROV Alpha', 'rov'], ['ROV Bravo', 'rov']]) {
        await vehicle(crypto.randomUUID(), demo.id, name, type);
        await new Promise((resolve) => setTimeout(resolve, 5));
      }
      return { three: three.id, random: random.id, randomRov, demo: demo.id };
    },
    { text: xyzText(5, 43, 20), storedAt: STORED_AT },
  );
}

const rows = async (sql: string, values: unknown[] = []): Promise<unknown[]> => {
  const db = new BetterSqlite3(path.join(host.home, '.config/com.velmora3.app/velmora3.db'), { readonly: true });
  try {
    return db.prepare(sql).all(...values);
  } finally {
    db.close();
  }
};

const wiring = async (vehicleId: string) =>
  ((await rows('SELECT transport, updated_at FROM vehicle_telemetry_wiring WHERE vehicle_id = ?', [vehicleId])) as { transport: string; updated_at: string }[]).map(
    (row) => ({ port: JSON.parse(row.transport).port as number, updatedAt: row.updated_at }),
  );

async function openCard(page: Page, name: string) {
  await page.locator('.home-carte', { has: page.locator('.home-carte-nom', { hasText: name }) }).dblclick();
}

async function goHome(page: Page, card: string) {
  await page.locator('.titlebar-back').click();
  await page.locator('.home-carte-nom', { hasText: card }).first().waitFor();
}

// Each test can run alone: the first to open a page seeds the projects, once per host.
let seededOnce: Seeded | null = null;

describe("the project window's vehicles", () => {
  it('keeps the stored port of "default", writes the others\' defaults, and leaves another project\'s "default" alone', async () => {
    const page = await openPage('main', host.urls.main);
    await page.setViewportSize({ width: 900, height: 560 });
    const seeded = seededOnce ?? (seededOnce = await seed(page));
    await page.reload();

    await openCard(page, 'Three vehicles');
    await page.waitForFunction(() => performance.getEntriesByName('scene-first-terrain-frame').length > 0, undefined, { timeout: 60_000 });
    await expect.poll(async () => [...(await wiring('rov-2')), ...(await wiring('ship-3'))].map((w) => w.port), { timeout: 20_000 }).toEqual([29501, 29502]);
    expect(await wiring('default')).toEqual([{ port: 29600, updatedAt: STORED_AT }]);
    // Each vehicle's camera is made at its first load.
    await expect.poll(async () => (await rows("SELECT vehicle_id FROM sensors WHERE sensor_type = 'camera' ORDER BY vehicle_id")).length, { timeout: 20_000 }).toBe(3);
    await goHome(page, 'Random ROV');

    await openCard(page, 'Random ROV');
    await expect.poll(async () => (await wiring(seeded.randomRov)).map((w) => w.port), { timeout: 20_000 }).toEqual([29500]);
    expect(await wiring('default')).toEqual([{ port: 29600, updatedAt: STORED_AT }]);
    expect(await rows('SELECT id, project_id FROM vehicles WHERE id = ?', ['default'])).toEqual([{ id: 'default', project_id: seeded.three }]);
    expect(await rows('SELECT id FROM vehicles WHERE project_id = ?', [seeded.random])).toEqual([{ id: seeded.randomRov }]);
    await goHome(page, 'Monitoring demo');

    // The demo's vehicles move by themselves: without terrain, the frame goes to their first fix.
    await openCard(page, 'Monitoring demo');
    await page.locator('.visionneuse[data-ouverture]').waitFor({ state: 'detached', timeout: 30_000 });
    await page.waitForTimeout(1500);
    mkdirSync(artifactsDir, { recursive: true });
    await page.screenshot({ path: path.join(artifactsDir, 'project-vehicles-demo.png') });
    expect(await page.getByText('This project has no terrain yet.').count()).toBe(0);
    expect(await page.getByText('Receiving, but there is no terrain to draw on.').count()).toBe(0);
    // F frames the selected vehicle, ROV Alpha in the demo.
    await page.locator('.viewport').click({ position: { x: 450, y: 420 } });
    await page.keyboard.press('f');
    await page.waitForTimeout(1500);
    await page.screenshot({ path: path.join(artifactsDir, 'project-vehicles-demo-alpha.png') });
  });

  it('adds, renames, recolours and deletes a vehicle from the Library tab, the rows following each step', async () => {
    const page = await openPage('main', host.urls.main);
    await page.setViewportSize({ width: 1280, height: 760 });
    if (!seededOnce) {
      seededOnce = await seed(page);
      await page.reload();
    }
    const project = seededOnce.three;
    const listed = async () =>
      (await rows('SELECT name, type, color FROM vehicles WHERE project_id = ? ORDER BY created_at', [project])) as { name: string; type: string; color: string }[];
    await openCard(page, 'Three vehicles');
    await page.waitForFunction(() => performance.getEntriesByName('scene-first-terrain-frame').length > 0, undefined, { timeout: 60_000 });
    await page.getByRole('button', { name: 'Monitor' }).click();
    const panel = page.locator('.rov-panel');
    await panel.getByRole('tab', { name: 'Library' }).click();
    const editor = panel.getByRole('region', { name: 'Vehicles' });
    await expect.poll(() => editor.locator('.rov-engin').allTextContents(), { timeout: 20_000 }).toEqual(['ROV 1ROV', 'ROV 2ROV', 'ShipVessel']);
    mkdirSync(artifactsDir, { recursive: true });
    // A clip of the page: an element's shot waits for the slowly drawn scene to settle.
    const clip = (await page.locator('.inspecteur').boundingBox())!;
    for (let i = 0; i < 3; i++) {
      const theme = await page.getAttribute('html', 'data-theme');
      await page.screenshot({ path: path.join(artifactsDir, `rov-panel-library-${theme}.png`), clip });
      await page.locator('.titlebar-theme').click();
    }

    await editor.getByRole('button', { name: '+ Add vehicle' }).click();
    await expect.poll(async () => (await listed()).length, { timeout: 10_000 }).toBe(4);
    await expect.poll(() => editor.locator('.rov-engin[aria-pressed="true"]').count()).toBe(1);
    const name = editor.getByRole('textbox', { name: 'Name' });
    await name.fill('  Survey ROV  ');
    await name.press('Enter');
    await expect.poll(async () => (await listed()).at(-1)?.name, { timeout: 10_000 }).toBe('Survey ROV');
    await editor.getByRole('radio', { name: '#e5484d' }).click();
    await expect.poll(async () => (await listed()).at(-1)?.color, { timeout: 10_000 }).toBe('#e5484d');
    expect(await editor.locator('.rov-engin[aria-pressed="true"]').textContent()).toBe('Survey ROVROV');

    await editor.getByRole('button', { name: 'Delete vehicle' }).click();
    await page.getByRole('dialog').getByRole('button', { name: 'Delete vehicle' }).click();
    await expect.poll(async () => (await listed()).map((v) => v.name), { timeout: 10_000 }).toEqual(['ROV 1', 'ROV 2', 'Ship']);
    await expect.poll(() => editor.locator('.rov-engin').allTextContents()).toEqual(['ROV 1ROV', 'ROV 2ROV', 'ShipVessel']);
  });
});
