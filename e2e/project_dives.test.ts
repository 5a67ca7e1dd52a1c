import BetterSqlite3 from 'better-sqlite3';
import { existsSync, mkdirSync, mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import type { Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { buildProjectTerrainsModule, loadSeedModule } from './fixtures/projectTerrainsModule';
import { allowPageErrors, artifactsDir } from './harness/browser';
import { udpSockets } from './harness/udpSockets';
import { withHost } from './harness/withHost';

// A fleet's dive recorded in the project window and saved by leaving it: the leave dialog, the
// stored tracks, their dive row and Library list at the next opening, export and delete, and a
// save the database refuses coming back as a recovered dive.

const logDir = mkdtempSync(path.join(tmpdir(), 'velmora3-opener-'));
const openerLog = path.join(logDir, 'opener.log');
afterAll(() => rmSync(logDir, { recursive: true, force: true }));

let files: Map<string, string>;
beforeAll(async () => {
  files = await buildProjectTerrainsModule();
}, 180_000);
const { host, openPage } = withHost({ args: ['--test-control'], env: { VELMORA3_TEST_OPENER_LOG: openerLog } });
const { bound, freePort } = udpSockets();

const withChecksum = (body: string) => {
  let sum = 0;
  for (const c of body) sum ^= c.charCodeAt(0);
  return `$${body}*${sum.toString(16).toUpperCase().padStart(2, '0')}\r\n`;
};

// GGA, HDT and DPT five times a second, moving north.
async function startSender(port: number, lonMinutes: string): Promise<() => void> {
  const socket = await bound();
  let n = 0;
  const timer = setInterval(() => {
    const minutes = (n++ * 0.0005).toFixed(4).padStart(7, '0');
    for (const line of [`GPGGA,120000,43${minutes},N,${lonMinutes},E,1,08,0.9,0.0,M,0.0,M,,`, 'GPHDT,0.0,T', 'SDDPT,15.0,0.0']) {
      socket.send(withChecksum(line), port, '127.0.0.1');
    }
  }, 200);
  return () => clearInterval(timer);
}

function xyzText(lon: number, lat: number, depth: number, half = 20): string {
  let text = 'lon lat depth\n';
  for (let r = -half; r <= half; r++) for (let k = -half; k <= half; k++) text += `${lon + k * 0.0004} ${lat + r * 0.0004} ${depth}\n`;
  return text;
}

async function seed(page: Page, ports: number[]): Promise<string> {
  await loadSeedModule(page, files);
  return page.evaluate(
    async ({ text, ports }) => {
      const data = (window as any).__seed;
      const request = {
        type: 'import', format: 'xyz', sourceFileName: 'bay.xyz', text, delimiter: 'space', hasHeader: true,
        mapping: { lonColumn: 0, latColumn: 1, elevationColumn: 2 }, coordinateSystem: { kind: 'wgs84' }, elevationSign: 'depth',
      };
      const project = await data.createProject('Two ROVs', '');
      await data.importDataset(project.id, request, await data.runImportWorker(request).result);
      for (const [i, [id, name]] of [['rov-a', 'Alpha'], ['rov-b', 'Bravo']].entries()) {
        await data.dbInsertVehicle({ id, project_id: project.id, name, type: 'rov', model_asset_id: null, color: '#3b82f6' });
        await data.dbUpsertTelemetryWiring({
          vehicle_id: id, transport: JSON.stringify({ kind: 'udp', bindAddress: '127.0.0.1', port: ports[i] }), simulator: null, updated_at: '2026-01-01T00:00:00.000Z',
        });
        await new Promise((resolve) => setTimeout(resolve, 5));
      }
      return project.id as string;
    },
    { text: xyzText(5, 43, 20), ports },
  );
}

function withDatabase<T>(use: (db: BetterSqlite3.Database) => T): T {
  const db = new BetterSqlite3(path.join(host.home, '.config/com.velmora3.app/velmora3.db'));
  try {
    return use(db);
  } finally {
    db.close();
  }
}
const tracks = (projectId: string) =>
  withDatabase((db) => db.prepare('SELECT id, vehicle_id, name FROM rov_traces WHERE project_id = ? ORDER BY vehicle_id').all(projectId) as { id: string; vehicle_id: string; name: string }[]);
const appData = () => path.join(host.home, '.local/share/com.velmora3.app');

const shot = async (page: Page, name: string) => {
  mkdirSync(artifactsDir, { recursive: true });
  await page.screenshot({ path: path.join(artifactsDir, `${name}.png`) });
};

async function openProject(page: Page) {
  await page.locator('.home-carte', { has: page.locator('.home-carte-nom', { hasText: 'Two ROVs' }) }).dblclick();
  await page.waitForFunction(() => performance.getEntriesByName('scene-first-terrain-frame').length > 0, undefined, { timeout: 60_000 });
  await page.getByRole('button', { name: 'Monitor' }).click();
  await page.locator('.rov-panel').waitFor();
}

/** Starts both links from the Setup tab, then records both vehicles from the Fly tab. */
async function recordBoth(page: Page) {
  const panel = page.locator('.rov-panel');
  await panel.getByRole('tab', { name: 'Setup' }).click();
  const links = panel.getByRole('region', { name: 'Links' });
  await expect.poll(() => links.locator('.rov-port').count(), { timeout: 20_000 }).toBe(2);
  await links.getByRole('button', { name: 'Start all' }).click();
  await expect.poll(() => links.locator('.rov-lien-etat').allTextContents(), { timeout: 15_000 }).toEqual([expect.stringMatching(/^Receiving/), expect.stringMatching(/^Receiving/)]);
  await panel.getByRole('tab', { name: 'Fly' }).click();
  for (const name of ['Track, Alpha', 'Track, Bravo']) await expect.poll(() => page.getByRole('checkbox', { name }).isChecked(), { timeout: 10_000 }).toBe(true);
  await page.getByRole('button', { name: 'Start recording' }).click();
  await page.getByRole('timer', { name: 'Recording time' }).waitFor();
  await page.waitForTimeout(4000);
}

const leaveDialog = (page: Page) => page.getByRole('dialog', { name: 'Dives are recording on Alpha and Bravo' });

describe("the project window's recorded dives", () => {
  it('saves a recording fleet on leaving, shows its dive at the next opening, exports and deletes a track, and recovers a dive that failed to save', async () => {
    const ports = [await freePort(), await freePort()];
    const page = await openPage('main', host.urls.main);
    await page.setViewportSize({ width: 1280, height: 760 });
    const projectId = await seed(page, ports);
    await page.reload();
    const stops = [await startSender(ports[0], '00500.0000'), await startSender(ports[1], '00500.0100')];
    try {
      await openProject(page);
      await recordBoth(page);
      await shot(page, 'project-dives-recording');

      await page.locator('.titlebar-back').click();
      await leaveDialog(page).waitFor();
      await shot(page, 'project-dives-leave');
      await leaveDialog(page).getByRole('button', { name: 'Stop, save and leave' }).click();
      await page.locator('.home-carte').first().waitFor({ timeout: 30_000 });
      const saved = tracks(projectId);
      expect(saved.map((t) => t.vehicle_id)).toEqual(['rov-a', 'rov-b']);
      expect(saved[0].name).toMatch(/^Dive \d{4}-\d{2}-\d{2} \d{2}:\d{2}$/);
      expect(saved[1].name).toBe(saved[0].name);
      expect(withDatabase((db) => db.prepare('SELECT COUNT(*) AS n FROM rov_trace_checkpoints').get())).toEqual({ n: 0 });

      // The next opening: one dive row for both tracks, and the selected vehicle's track in the Library.
      await openProject(page);
      const site = page.locator('.site-lignes');
      await site.locator('[role="treeitem"]', { hasText: saved[0].name }).first().waitFor({ timeout: 20_000 });
      expect(await site.locator('[role="treeitem"][aria-label$=", 2 vehicles"]').count()).toBe(1);
      const panel = page.locator('.rov-panel');
      await panel.getByRole('tab', { name: 'Library' }).click();
      const row = panel.locator('.pistes-piste', { hasText: saved[0].name });
      await row.first().waitFor();
      await shot(page, 'project-dives-library');

      await row.first().getByRole('button', { name: 'Export' }).click();
      const exported = path.join(appData(), `projects/${projectId}/exports/trace_${saved[0].name.replace(/[^A-Za-z0-9]+/g, '_')}_${saved[0].id}.json`);
      await expect.poll(() => existsSync(exported), { timeout: 10_000 }).toBe(true);
      const written = JSON.parse(readFileSync(exported, 'utf8'));
      expect(Object.keys(written)).toEqual(['format', 'schemaVersion', 'project', 'traceName', 'coordinateReferenceSystem', 'exportedAt', 'pointCount', 'points']);
      expect(written).toMatchObject({ format: 'ROVTrace', project: 'Two ROVs', traceName: saved[0].name });
      await expect.poll(() => (existsSync(openerLog) ? readFileSync(openerLog, 'utf8') : ''), { timeout: 10_000 }).toContain(exported);

      await row.first().getByRole('button', { name: 'Delete' }).click();
      const question = page.getByRole('dialog', { name: `Delete "${saved[0].name}"?` });
      await question.getByRole('button', { name: 'Delete trace' }).click();
      await expect.poll(() => row.count(), { timeout: 10_000 }).toBe(0);
      expect(tracks(projectId).map((t) => t.vehicle_id)).toEqual(['rov-b']);

      // A save the database refuses keeps the dialog open; leaving without saving still leaves the dive to the next opening.
      withDatabase((db) => db.exec("CREATE TRIGGER refuse_dives BEFORE INSERT ON rov_traces BEGIN SELECT RAISE(ABORT, 'refused by the test'); END;"));
      await recordBoth(page);
      await page.locator('.titlebar-back').click();
      await leaveDialog(page).getByRole('button', { name: 'Stop, save and leave' }).click();
      await expect.poll(() => leaveDialog(page).getByRole('alert').textContent(), { timeout: 20_000 }).toMatch(/^Couldn't save the dive: .*refused by the test/);
      await shot(page, 'project-dives-leave-failed');
      allowPageErrors({ message: /Couldn't save the dive in progress on leaving/, reason: 'the unmount retries the refused save, which the trigger refuses again' });
      // The unmount tries once more; its failure is what leaves the dive to the next opening.
      const retried = page.waitForEvent('console', { predicate: (m) => m.text().includes("Couldn't save the dive in progress on leaving"), timeout: 30_000 });
      await page.getByRole('dialog').getByRole('button', { name: 'Leave without saving' }).click();
      await page.locator('.home-carte').first().waitFor({ timeout: 30_000 });
      await retried;
      expect((withDatabase((db) => db.prepare('SELECT COUNT(*) AS n FROM rov_trace_checkpoints').get()) as { n: number }).n).toBeGreaterThan(0);
      withDatabase((db) => db.exec('DROP TRIGGER refuse_dives'));

      await openProject(page);
      await site.locator('[role="treeitem"]', { hasText: 'Recovered dive · ' }).first().waitFor({ timeout: 20_000 });
      await shot(page, 'project-dives-recovered');
    } finally {
      for (const stop of stops) stop();
    }
  });
});
