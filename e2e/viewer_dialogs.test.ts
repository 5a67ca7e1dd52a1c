import BetterSqlite3 from 'better-sqlite3';
import { spawn, type ChildProcess } from 'node:child_process';
import { existsSync, mkdirSync, readFileSync, statSync } from 'node:fs';
import { mkdtemp, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { createInterface } from 'node:readline';
import { fileURLToPath } from 'node:url';
import type { Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { artifactsDir } from './harness/browser';
import { buildLibrary } from './harness/libraryBuild.mjs';
import { withHost } from './harness/withHost';

// The project window's drops, deletions and leave writes through the real host, and the
// fallback seabed fetched from the bathymetry stand-in.

const repo = fileURLToPath(new URL('..', import.meta.url));
const PREFIX = '/__e2e__/viewer-dialogs/';
let files: Map<string, string>;
let standIn: ChildProcess;
let work: string;
let peer: { port: number; caBundle: string; datasetPath: string };

async function startStandIn() {
  standIn = spawn('python3', [path.join(repo, 'tests/peers/gebco/gebco_standin.py'), '--cert-dir', path.join(work, 'certs')], {
    stdio: ['ignore', 'pipe', 'inherit'],
  });
  const lines = createInterface({ input: standIn.stdout! });
  const first = await new Promise<string>((resolve, reject) => {
    lines.once('line', resolve);
    standIn.once('exit', (code) => reject(new Error(`the GEBCO stand-in stopped (${code})`)));
  });
  return JSON.parse(first) as typeof peer;
}

beforeAll(async () => {
  work = await mkdtemp(path.join(tmpdir(), 'velmora3-dialogs-'));
  const entry = fileURLToPath(new URL('./fixtures/viewerDialogsEntry.ts', import.meta.url));
  const [started, built] = await Promise.all([
    startStandIn(),
    buildLibrary({ entry, fileName: 'viewer-dialogs.js', base: PREFIX, worker: true }),
  ]);
  peer = started;
  files = new Map([...built.files].map(([name, text]) => [`${PREFIX}${name}`, text]));
}, 180_000);

afterAll(async () => {
  standIn?.kill();
  if (work) await rm(work, { recursive: true, force: true });
});

const { host, openPage } = withHost(() => ({
  env: {
    VELMORA3_GEBCO_DATASET_URL: `https://127.0.0.1:${peer.port}${peer.datasetPath}`,
    VELMORA3_EXTRA_CA_BUNDLE: peer.caBundle,
  },
}));

const appData = () => path.join(host.home, '.local/share/com.velmora3.app');
function rows(sql: string, values: unknown[] = []): any[] {
  const db = new BetterSqlite3(path.join(host.home, '.config/com.velmora3.app/velmora3.db'), { readonly: true });
  try {
    return db.prepare(sql).all(...values);
  } finally {
    db.close();
  }
}

// A square of soundings around a centre, 0.0004° apart.
function xyzText(lon: number, lat: number, depth: number, half: number): string {
  let text = 'lon lat depth\n';
  for (let r = -half; r <= half; r++) for (let k = -half; k <= half; k++) text += `${lon + k * 0.0004} ${lat + r * 0.0004} ${depth + k * 0.05}\n`;
  return text;
}

async function loadSeed(page: Page) {
  await page.locator('.home-carte, .etat-vide').first().waitFor();
  await page.context().route(`**${PREFIX}**`, (route) => {
    const body = files.get(new URL(route.request().url()).pathname);
    return body === undefined ? route.fulfill({ status: 404 }) : route.fulfill({ status: 200, contentType: 'text/javascript', body });
  });
  await page.evaluate(`import('${PREFIX}viewer-dialogs.js').then((module) => { window.__seed = module; })`);
  await page.waitForFunction(() => '__seed' in window);
}

/** A project with one terrain and the given number of measurements on it. */
async function seedProject(page: Page, name: string, measurements: number): Promise<{ project: string; terrain: string; source: string }> {
  return page.evaluate(
    async ({ name, text, measurements }) => {
      const data = (window as any).__seed;
      const req = {
        type: 'import', format: 'xyz', sourceFileName: 'north.xyz', text, delimiter: 'space', hasHeader: true,
        mapping: { lonColumn: 0, latColumn: 1, elevationColumn: 2 }, coordinateSystem: { kind: 'wgs84' }, elevationSign: 'depth',
      };
      const project = await data.createProject(name, '');
      const row = await data.importDataset(project.id, req, await data.runImportWorker(req).result);
      for (let i = 0; i < measurements; i++) {
        await data.dbInsertMeasurement({
          id: crypto.randomUUID(), project_id: project.id, type: 'distance', name: null, layer_id: row.id, visible: 1,
          points: JSON.stringify([{ lat: 43, lon: 5, elevation: -20, localX: 0, localZ: 0 }, { lat: 43, lon: 5.001, elevation: -20, localX: 80, localZ: 0 }]),
          result: JSON.stringify({ horizontalMeters: 80, distance3dMeters: 80, depthDifferenceMeters: 0, deeperPoint: null, bearingDegrees: 90 }),
        });
      }
      return { project: project.id, terrain: row.id, source: row.source_path };
    },
    { name, text: xyzText(5, 43, 20, 20), measurements },
  );
}

async function openCard(page: Page, name: string) {
  await page.locator('.home-carte', { has: page.locator('.home-carte-nom', { hasText: name }) }).first().dblclick();
  await page.waitForFunction(() => performance.getEntriesByName('scene-first-terrain-frame').length > 0, undefined, { timeout: 60_000 });
}

const settled = (page: Page) =>
  page.evaluate(() =>
    Promise.all(document.getAnimations().map((a) => a.finished.catch(() => {}))).then(
      () => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done))),
    ),
  );

async function shot(page: Page, name: string) {
  mkdirSync(artifactsDir, { recursive: true });
  await settled(page);
  await page.screenshot({ path: path.join(artifactsDir, `${name}.png`) });
}

/** Drags a file built in the page from its text over the window, and drops it unless told not to. */
function dragFile(page: Page, name: string, text: string, drop = true) {
  return page.evaluate(
    ({ name, text, drop }) => {
      const transfer = new DataTransfer();
      transfer.items.add(new File([text], name));
      const target = document.querySelector('.visionneuse')!;
      target.dispatchEvent(new DragEvent('dragenter', { bubbles: true, cancelable: true, dataTransfer: transfer }));
      target.dispatchEvent(new DragEvent('dragover', { bubbles: true, cancelable: true, dataTransfer: transfer }));
      if (drop) target.dispatchEvent(new DragEvent('drop', { bubbles: true, cancelable: true, dataTransfer: transfer }));
    },
    { name, text, drop },
  );
}

describe('the project window', () => {
  it('routes a dropped bathymetry file to the terrain wizard, replaces it with a second drop and refuses a document', async () => {
    const page = await openPage('main', host.urls.main);
    await page.setViewportSize({ width: 1100, height: 700 });
    await loadSeed(page);
    const seeded = await seedProject(page, 'Drop bay', 0);
    await page.reload();
    await openCard(page, 'Drop bay');

    await dragFile(page, 'bay.xyz', '', false);
    const invitation = page.locator('.depot-voile');
    await invitation.waitFor();
    expect(await invitation.locator('.depot-titre').textContent()).toBe('Drop it in');
    expect(await invitation.locator('.depot-aide').textContent()).toBe(
      'A bathymetry file becomes a terrain; a .glb, .gltf, .obj or .ply becomes a model in the scene.',
    );
    await shot(page, 'viewer-dialogs-drop-invitation');
    for (let i = 0; i < 3 && (await page.getAttribute('html', 'data-theme')) !== 'dark'; i += 1) await page.locator('.titlebar-theme').dispatchEvent('click');
    await shot(page, 'viewer-dialogs-drop-invitation-dark');

    await dragFile(page, 'notes.docx', 'Meeting notes');
    const refusal = page.locator('.visionneuse > .depot-refus');
    await expect.poll(() => refusal.textContent()).toBe(".docx isn't a format Velmora can read. Try .xyz, .csv, .txt, .dat, .emo, .grd, .nc, .tif, .tiff, .glb, .gltf, .obj, .ply.");
    await shot(page, 'viewer-dialogs-drop-refused');
    expect(await page.getByRole('dialog').count()).toBe(0);

    await dragFile(page, 'south.xyz', xyzText(5.01, 43.01, 30, 5));
    const wizard = page.getByRole('dialog');
    await wizard.getByText('121 rows · 3 columns').waitFor({ timeout: 30_000 });
    // A second drop while the wizard is open gives it the new file.
    await dragFile(page, 'bay.xyz', xyzText(5.02, 43.0, 25, 10));
    await wizard.getByText('441 rows · 3 columns').waitFor({ timeout: 30_000 });
    await shot(page, 'viewer-dialogs-drop-wizard');
    await page.getByRole('button', { name: 'Import', exact: true }).click();
    await page.getByText('is in the site.').waitFor({ timeout: 60_000 });
    await page.getByRole('button', { name: 'Done' }).click();
    await expect.poll(() => rows('SELECT name FROM datasets WHERE project_id = ? ORDER BY created_at', [seeded.project]).map((r) => r.name)).toEqual([
      'north.xyz',
      'bay.xyz',
    ]);
    await expect.poll(() => page.locator('.visionneuse').getAttribute('data-elements-site')).toBe('2');
    await shot(page, 'viewer-dialogs-drop-imported');
  });

  it('deletes the only terrain after the question, with its measurements and folder, and closes the inspector', async () => {
    const page = await openPage('main', host.urls.main);
    await page.setViewportSize({ width: 1100, height: 700 });
    await loadSeed(page);
    const seeded = await seedProject(page, 'Lone reef', 2);
    await page.reload();
    await openCard(page, 'Lone reef');

    const terrainRow = page.locator('.site-element[data-cle^="terrain:"]');
    await terrainRow.click();
    const inspector = page.getByRole('complementary', { name: 'Inspector' });
    await inspector.locator('.terrain-style').waitFor();
    // A delete the database refuses says so and leaves the terrain and its measurements in place.
    const db = new BetterSqlite3(path.join(host.home, '.config/com.velmora3.app/velmora3.db'));
    db.exec(`CREATE TRIGGER refuse_delete BEFORE DELETE ON datasets BEGIN SELECT RAISE(ABORT, 'disk I/O error'); END`);
    db.close();
    await inspector.getByRole('button', { name: 'Delete terrain' }).click();
    await page.getByRole('dialog', { name: 'Delete "north.xyz"?' }).getByRole('button', { name: 'Delete terrain' }).click();
    await expect.poll(() => page.locator('.cockpit-annonce').textContent(), { timeout: 20_000 }).toBe("Couldn't delete the terrain · disk I/O error");
    await shot(page, 'viewer-dialogs-delete-refused');
    expect(rows('SELECT id FROM measurements WHERE layer_id = ?', [seeded.terrain])).toHaveLength(2);
    expect(await terrainRow.count()).toBe(1);
    const unlock = new BetterSqlite3(path.join(host.home, '.config/com.velmora3.app/velmora3.db'));
    unlock.exec('DROP TRIGGER refuse_delete');
    unlock.close();

    await inspector.getByRole('button', { name: 'Delete terrain' }).click();
    const question = page.getByRole('dialog', { name: 'Delete "north.xyz"?' });
    await question.waitFor();
    expect(await question.locator('.confirm-message').textContent()).toBe(
      'The terrain is removed from the project, with its 2 measurements. Your original file is not touched.',
    );
    await shot(page, 'viewer-dialogs-delete-question');
    await question.getByRole('button', { name: 'Delete terrain' }).click();

    await expect.poll(() => rows('SELECT id FROM datasets WHERE project_id = ?', [seeded.project]), { timeout: 20_000 }).toEqual([]);
    expect(rows('SELECT id FROM measurements WHERE layer_id = ?', [seeded.terrain])).toEqual([]);
    await expect.poll(() => existsSync(path.dirname(path.join(appData(), seeded.source)))).toBe(false);
    await expect.poll(() => inspector.locator('.terrain-style').count()).toBe(0);
    expect(await page.locator('.inspecteur').isHidden()).toBe(true);
    await expect.poll(() => terrainRow.count()).toBe(0);
    await shot(page, 'viewer-dialogs-deleted');
  });

  it('writes a lighting change made just before a reload', async () => {
    const page = await openPage('main', host.urls.main);
    await page.setViewportSize({ width: 1100, height: 700 });
    await loadSeed(page);
    const seeded = await seedProject(page, 'Bright bank', 0);
    await page.reload();
    await openCard(page, 'Bright bank');

    await page.getByRole('button', { name: 'Lighting' }).click();
    await page.getByRole('dialog', { name: 'Lighting' }).waitFor();
    const elapsed = await page.evaluate(() => {
      const slider = document.querySelector<HTMLInputElement>('.surgissant input[aria-label="Ambient"]')!;
      const setValue = Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value')!.set!;
      const start = performance.now();
      setValue.call(slider, '0');
      slider.dispatchEvent(new Event('input', { bubbles: true }));
      return performance.now() - start;
    });
    await page.reload();
    expect(elapsed).toBeLessThan(300);
    const stored = () => {
      const [row] = rows('SELECT lighting FROM projects WHERE id = ?', [seeded.project]);
      return row.lighting ? JSON.parse(row.lighting).ambientIntensity : null;
    };
    await expect.poll(stored, { timeout: 10_000 }).toBe(0);
  });

  it('fetches a GEBCO seabed for a wave forecast, stores it in its style and draws it; a refused spot stores nothing', async () => {
    const page = await openPage('main', host.urls.main);
    await page.setViewportSize({ width: 900, height: 600 });
    // A routed module counts as coming from outside the machine; the bridge's loopback socket needs leave.
    await page.context().grantPermissions(['local-network-access']);
    await loadSeed(page);
    const answer = await page.evaluate(async () => {
      const data = (window as any).__seed;
      const project = await data.createProject('Open sea', '');
      const element = document.createElement('div');
      element.className = 'e2e-sea';
      element.style.cssText = 'position:fixed;inset:0;z-index:9999;background:#0b0d11';
      document.body.append(element);
      const scene = new data.SceneManager(element);
      (window as any).__scene = scene;
      const warnings: string[] = [];
      const warn = console.warn;
      console.warn = (...args: unknown[]) => {
        warnings.push(args.map(String).join(' '));
        warn(...args);
      };
      const deps = {
        projectId: project.id,
        provider: new data.GebcoProvider(),
        runImport: data.runImportWorker,
        importDataset: data.importDataset,
        getProjectFrameOrigin: data.getProjectFrameOrigin,
        dbUpdateDatasetStyle: data.dbUpdateDatasetStyle,
        compter: (promise: Promise<unknown>) => promise,
        scene: () => scene,
        terrainsVisible: () => true,
        onLayer: () => undefined,
        saveThumbnail: async () => data.saveProjectThumbnail(project.id, await scene.captureThumbnail()),
      };
      const refused = await data.terrainDeSecours(5, 85, deps);
      const id = await data.terrainDeSecours(5, 43, deps);
      return { project: project.id, id, refused, warnings };
    });
    expect(answer.refused).toBeNull();
    expect(answer.warnings[0]).toBe(
      'Could not auto-load a GEBCO terrain patch near 85.00, 5.00: Selection extends beyond 80° latitude, which is not supported.',
    );
    expect(answer.id).toEqual(expect.any(String));
    const stored = rows('SELECT id, name, format, style FROM datasets WHERE project_id = ?', [answer.project]);
    expect(stored.map((r) => [r.id, r.name, r.format])).toEqual([[answer.id, 'GEBCO 43.00, 5.00', 'gebco']]);
    const style = JSON.parse(stored[0].style);
    expect([style.contours, style.elevationPalette, style.water.visible]).toEqual([false, 'bathymetry', true]);
    const [{ thumbnail_path }] = rows('SELECT thumbnail_path FROM projects WHERE id = ?', [answer.project]);
    const thumbnail = path.join(appData(), thumbnail_path);
    expect(readFileSync(thumbnail).subarray(1, 4).toString()).toBe('PNG');
    expect(statSync(thumbnail).size).toBeGreaterThan(1000);
    await shot(page, 'viewer-dialogs-gebco-patch');
    await page.evaluate(() => (window as any).__scene.dispose());
  });
});
