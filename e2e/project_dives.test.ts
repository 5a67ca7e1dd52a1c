import BetterSqlite3 from 'better-sqlite3';
import { execFileSync } from 'node:child_process';
import { existsSync, mkdirSync, mkdtempSync, readFileSync, readdirSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import type { Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { buildProjectTerrainsModule, loadSeedModule } from './fixtures/projectTerrainsModule';
import { allowPageErrors, artifactsDir } from './harness/browser';
import { answerOpenWindowRequests } from './harness/hostFixturePage';
import { decodePng } from './harness/png';
import { withRtspPeer } from './harness/rtspPeer';
import { udpSockets } from './harness/udpSockets';
import { withHost } from './harness/withHost';
import { withChecksum } from './fixtures/nmea';

// A fleet's dive recorded in the project window with the camera peer's video and saved by leaving
// it: the leave dialog, the stored tracks and the video kept with its vehicle's track, their dive
// row, its replay and the stored coverage at the next opening, export and delete, and a save the
// database refuses coming back as a recovered dive.

const logDir = mkdtempSync(path.join(tmpdir(), 'velmora3-opener-'));
const openerLog = path.join(logDir, 'opener.log');
// The host's own temporary folder, so a staged video left behind is seen.
const hostTemp = path.join(logDir, 'tmp');
mkdirSync(hostTemp);
afterAll(() => rmSync(logDir, { recursive: true, force: true }));

let files: Map<string, string>;
beforeAll(async () => {
  files = await buildProjectTerrainsModule();
}, 180_000);
const rtspUrl = withRtspPeer();
const { host, openPage } = withHost({ args: ['--test-control'], env: { VELMORA3_TEST_OPENER_LOG: openerLog, TMPDIR: hostTemp } });
const { bound, freePort } = udpSockets();

// GGA, HDT and DPT five times a second, moving north unless held still.
async function startSender(port: number, lonMinutes: string, still = false): Promise<() => void> {
  const socket = await bound();
  let n = 0;
  const timer = setInterval(() => {
    const minutes = (still ? 0 : n++ * 0.0005).toFixed(4).padStart(7, '0');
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
      // A retry finds the first attempt's project, vehicles and tracks: they go first.
      for (const earlier of await data.dbSelectProjects()) if (earlier.name === 'Two ROVs') await data.deleteProject(earlier.id);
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
const coverageRows = (vehicleId: string) =>
  withDatabase((db) => (db.prepare('SELECT COUNT(*) AS n FROM coverage_footprints WHERE vehicle_id = ?').get(vehicleId) as { n: number }).n);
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

/** Starts both links from the Setup tab, with the camera peer's preview for the selected vehicle if asked, then records both vehicles from the Fly tab. */
async function recordBoth(page: Page, withVideo = false, beforeStart?: () => Promise<void>) {
  const panel = page.locator('.rov-panel');
  await panel.getByRole('tab', { name: 'Setup' }).click();
  const links = panel.getByRole('region', { name: 'Links' });
  await expect.poll(() => links.locator('.rov-port').count(), { timeout: 20_000 }).toBe(2);
  await links.getByRole('button', { name: 'Start all' }).click();
  await expect.poll(() => links.locator('.rov-lien-etat').allTextContents(), { timeout: 15_000 }).toEqual([expect.stringMatching(/^Receiving/), expect.stringMatching(/^Receiving/)]);
  if (withVideo) {
    const video = panel.locator('.video-source');
    if (!(await video.isVisible())) await panel.getByRole('button', { name: /^Video/ }).click();
    await video.getByLabel('RTSP URL').fill(rtspUrl());
    await video.getByRole('button', { name: 'Start preview' }).click();
    await video.getByRole('button', { name: 'Stop' }).and(page.locator(':enabled')).waitFor({ timeout: 30_000 });
  }
  await panel.getByRole('tab', { name: 'Fly' }).click();
  for (const name of ['Track, Alpha', 'Track, Bravo']) await expect.poll(() => page.getByRole('checkbox', { name }).isChecked(), { timeout: 10_000 }).toBe(true);
  if (withVideo) await expect.poll(() => page.getByRole('checkbox', { name: 'Video, Alpha' }).isChecked(), { timeout: 10_000 }).toBe(true);
  await beforeStart?.();
  await page.getByRole('button', { name: 'Start recording' }).click();
  await page.getByRole('timer', { name: 'Recording time' }).waitFor();
  if (withVideo) await expect.poll(() => page.getByRole('timer', { name: 'Recording time' }).textContent(), { timeout: 20_000 }).toMatch(/0:(0[4-9]|[1-5]\d)$/);
  else await page.waitForTimeout(4000);
}

/** The host's processes whose command line names a staged video: its encoders. */
function encoders(): string[] {
  const found: string[] = [];
  for (const entry of readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      if (readFileSync(`/proc/${entry}/cmdline`, 'utf8').includes(hostTemp)) found.push(entry);
    } catch {
      // The process ended while the list was read.
    }
  }
  return found;
}

/** The host's FFmpeg children, a preview's encoder included. */
function hostEncoders(): string[] {
  const parents = new Map<string, string>();
  const names = new Map<string, string>();
  for (const entry of readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const stat = readFileSync(`/proc/${entry}/stat`, 'utf8');
      const close = stat.lastIndexOf(')');
      names.set(entry, stat.slice(stat.indexOf('(') + 1, close));
      parents.set(entry, stat.slice(close + 2).split(' ')[1]);
    } catch {
      // The process ended while the list was read.
    }
  }
  const hostPid = String(host.process.pid);
  const underHost = (pid: string | undefined): boolean => pid !== undefined && pid !== '1' && (pid === hostPid || underHost(parents.get(pid)));
  return [...names].filter(([pid, name]) => name === 'ffmpeg' && underHost(parents.get(pid))).map(([pid]) => pid);
}

/** The viewport's pixels above the bottom strips that differ from `before`'s. */
async function changedPixels(page: Page, before: Buffer): Promise<number> {
  const clip = { x: 340, y: 100, width: 600, height: 400 };
  const [a, b] = [decodePng(before), decodePng(await page.screenshot({ clip }))];
  let changed = 0;
  for (let y = 0; y < a.height; y++) {
    for (let x = 0; x < a.width; x++) {
      const [p, q] = [a.pixel(x, y), b.pixel(x, y)];
      if (Math.abs(p[0] - q[0]) + Math.abs(p[1] - q[1]) + Math.abs(p[2] - q[2]) > 60) changed++;
    }
  }
  return changed;
}

/** The viewport's look once two looks half a second apart agree (the panel's slide, slices of paint). */
async function settledLook(page: Page): Promise<Buffer> {
  let still = await page.screenshot({ clip: { x: 340, y: 100, width: 600, height: 400 } });
  for (let i = 0; i < 60; i++) {
    await new Promise((r) => setTimeout(r, 500));
    const next = await page.screenshot({ clip: { x: 340, y: 100, width: 600, height: 400 } });
    const moved = await changedPixels(page, still);
    still = next;
    if (moved < 5) break;
  }
  return still;
}

/** The main page over a freshly seeded "Two ROVs", reloaded so its home lists it, with both senders feeding its vehicles (held still if asked). */
async function seededWindow(still = false) {
  const ports = [await freePort(), await freePort()];
  const page = await openPage('main', host.urls.main);
  await page.setViewportSize({ width: 1280, height: 760 });
  const projectId = await seed(page, ports);
  await page.reload();
  const stops = [await startSender(ports[0], '00500.0000', still), await startSender(ports[1], '00500.0100', still)];
  return { page, projectId, stopSenders: () => stops.forEach((stop) => stop()) };
}

const leaveDialog = (page: Page) => page.getByRole('dialog', { name: 'Dives are recording on Alpha and Bravo' });

describe("the project window's recorded dives", () => {
  it('saves a recording fleet with its video and coverage on leaving, replays its dive at the next opening, and exports and deletes a track', async () => {
    const { page, projectId, stopSenders } = await seededWindow();
    try {
      const opened = await answerOpenWindowRequests(page, () => openPage('video', host.urls.video));
      await openProject(page);
      await recordBoth(page, true);
      await shot(page, 'project-dives-recording');
      expect(encoders()).toHaveLength(1);
      expect(hostEncoders()).toHaveLength(1);
      // The coverage recorded beside the tracks is stored while it records, not only at the stop.
      await expect.poll(() => coverageRows('rov-a'), { timeout: 10_000 }).toBeGreaterThan(0);

      await page.locator('.titlebar-back').click();
      await leaveDialog(page).waitFor();
      // The held video goes with Alpha's dive, so the dialog does not say it is left out.
      expect(await leaveDialog(page).textContent()).not.toContain('The video being recorded is not attached.');
      await shot(page, 'project-dives-leave');
      await leaveDialog(page).getByRole('button', { name: 'Stop, save and leave' }).click();
      await page.locator('.home-carte').first().waitFor({ timeout: 30_000 });
      const saved = tracks(projectId);
      expect(saved.map((t) => t.vehicle_id)).toEqual(['rov-a', 'rov-b']);
      expect(saved[0].name).toMatch(/^Dive \d{4}-\d{2}-\d{2} \d{2}:\d{2}$/);
      expect(saved[1].name).toBe(saved[0].name);
      expect(withDatabase((db) => db.prepare('SELECT COUNT(*) AS n FROM rov_trace_checkpoints').get())).toEqual({ n: 0 });
      // The video went with Alpha's track, and nothing of its recording is left running or staged.
      const videos = withDatabase((db) => db.prepare('SELECT vehicle_id, video_path FROM rov_traces WHERE project_id = ? ORDER BY vehicle_id').all(projectId));
      expect(videos).toEqual([{ vehicle_id: 'rov-a', video_path: `projects/${projectId}/traces/${saved[0].id}/video.mp4` }, { vehicle_id: 'rov-b', video_path: null }]);
      const seconds = Number(execFileSync('ffprobe', ['-v', 'error', '-show_entries', 'format=duration', '-of', 'csv=p=0', path.join(appData(), (videos[0] as { video_path: string }).video_path)], { encoding: 'utf8' }));
      expect(seconds).toBeGreaterThan(1);
      await expect.poll(() => encoders(), { timeout: 10_000 }).toEqual([]);
      // Nor is its preview: the home screen has nobody watching it.
      await expect.poll(() => hostEncoders(), { timeout: 10_000 }).toEqual([]);
      expect(readdirSync(hostTemp).filter((name) => name.startsWith('velmora3-video-'))).toEqual([]);

      // The next opening: one dive row for both tracks, and the selected vehicle's track in the Library.
      await openProject(page);
      const site = page.locator('.site-lignes');
      await site.locator('[role="treeitem"]', { hasText: saved[0].name }).first().waitFor({ timeout: 20_000 });
      expect(await site.locator('[role="treeitem"][aria-label$=", 2 vehicles"]').count()).toBe(1);

      // Chosen in the site tree, the dive replays as ghosts over the scene with its strip and Alpha's
      // video in the video window; the strip's Stop ends both.
      const viewport = page.locator('main.viewport');
      // The view settled first (the panel's slide, the stored coverage painted in slices).
      const still = await settledLook(page);
      await site.locator('[role="treeitem"][aria-label$=", 2 vehicles"]').click();
      const strip = page.getByRole('region', { name: `Replay · ${saved[0].name}` });
      await strip.waitFor({ timeout: 5_000 });
      expect(await viewport.getAttribute('data-frise')).toBe('oui');
      expect(await viewport.evaluate((el) => getComputedStyle(el).getPropertyValue('--frise-h').trim())).toBe('104px');
      // Alpha's recorded video plays in the video window while the replay runs.
      await expect.poll(() => opened.length, { timeout: 15_000 }).toBe(1);
      const recorded = opened[0].locator('video.video-window-preview');
      await recorded.waitFor({ timeout: 30_000 });
      await opened[0].getByText('Loading recording…').waitFor({ state: 'detached', timeout: 30_000 });
      const playedAt = () => recorded.evaluate((v: HTMLVideoElement) => v.currentTime);
      const first = await playedAt();
      await expect.poll(playedAt, { timeout: 10_000 }).toBeGreaterThan(first);
      // The ghosts and their tracks are the only things that move: the links are off.
      await expect.poll(() => changedPixels(page, still), { timeout: 10_000 }).toBeGreaterThan(10);
      await shot(page, 'project-dives-replay');
      await strip.getByRole('button', { name: 'Stop' }).click();
      await strip.waitFor({ state: 'detached' });
      expect(await viewport.getAttribute('data-frise')).toBe('non');
      await opened[0].getByText('No video source connected.').waitFor({ timeout: 10_000 });
      // A loaded machine may take a while to draw the view without its ghosts again.
      await expect.poll(() => changedPixels(page, still), { timeout: 30_000 }).toBeLessThan(5);

      // The stored coverage, painted again at the opening, is summed up on the Fly tab; cleared after
      // its question, its rows and its paint go.
      const panel = page.locator('.rov-panel');
      await panel.getByText(/ m² seen · 1 pass$/).waitFor({ timeout: 20_000 });
      const painted = await page.screenshot({ clip: { x: 340, y: 100, width: 600, height: 400 } });
      await panel.getByRole('button', { name: 'Clear…' }).click();
      await page.getByRole('dialog', { name: "Clear Alpha's coverage?" }).getByRole('button', { name: 'Clear coverage' }).click();
      await expect.poll(() => coverageRows('rov-a'), { timeout: 10_000 }).toBe(0);
      await expect.poll(() => changedPixels(page, painted), { timeout: 10_000 }).toBeGreaterThan(10);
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
    } finally {
      stopSenders();
    }
  });

  // Two vehicles held still, so only the camera's footprints can change the seabed while they record.
  it('paints the coverage of a recording dive on the seabed and sums it up once the dive stops', async () => {
    const { page, projectId, stopSenders } = await seededWindow(true);
    try {
      await openProject(page);
      const panel = page.locator('.rov-panel');
      let before: Buffer | undefined;
      await recordBoth(page, false, async () => {
        await panel.getByText('Nothing seen yet').waitFor({ timeout: 20_000 });
        // Close to Alpha, where a footprint a few metres wide covers enough of the view to be seen.
        await panel.getByRole('button', { name: 'Go to vehicle' }).click();
        before = await settledLook(page);
      });
      await expect.poll(() => coverageRows('rov-a'), { timeout: 15_000 }).toBeGreaterThan(0);
      await expect.poll(() => changedPixels(page, before!), { timeout: 15_000 }).toBeGreaterThan(10);
      await shot(page, 'project-dives-coverage-live');
      await page.getByRole('button', { name: 'Stop and save…' }).click();
      const stoppedAt = Date.now();
      await panel.getByText(/ m² seen · 1 pass$/).waitFor({ timeout: 15_000 });
      expect(Date.now() - stoppedAt).toBeLessThan(15_000);
      await page.getByRole('button', { name: 'Save' }).click();
      await page.getByRole('group', { name: 'Stopped dive' }).waitFor({ state: 'detached', timeout: 60_000 });
      expect(tracks(projectId).map((t) => t.vehicle_id)).toEqual(['rov-a', 'rov-b']);
    } finally {
      stopSenders();
    }
  });

  // A save the database refuses keeps the dialog open; leaving without saving still leaves the dive to the next opening.
  it('keeps the leave dialog open on a refused save and recovers the dive left unsaved at the next opening', async () => {
    const { page, stopSenders } = await seededWindow();
    try {
      await openProject(page);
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
      await page.locator('.site-lignes [role="treeitem"]', { hasText: 'Recovered dive · ' }).first().waitFor({ timeout: 20_000 });
      await shot(page, 'project-dives-recovered');
    } finally {
      stopSenders();
      withDatabase((db) => db.exec('DROP TRIGGER IF EXISTS refuse_dives'));
    }
  });
});
