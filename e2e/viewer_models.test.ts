import BetterSqlite3 from 'better-sqlite3';
import { mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import type { Page } from 'playwright-core';
import { beforeAll, describe, expect, it } from 'vitest';
import { allowPageErrors, artifactsDir } from './harness/browser';
import { buildLibrary } from './harness/libraryBuild.mjs';
import { decodePng } from './harness/png';
import { withHost } from './harness/withHost';

// 3D models through the real host's page: the decoders from the page's own assets, no outside
// file fetched, and a reopened project standing its models on the seabed, one file parsed once
// for its placements and the vehicle wearing it, and a model chosen for a vehicle in the Live ROV
// panel worn at once and after a reopening.

const PREFIX = '/__e2e__/models/';
const PROJECT = 'Manifold field';
const fixture = (name: string) => [...readFileSync(new URL(`../tests/fixtures/models/${name}`, import.meta.url))];

let files: Map<string, string>;
beforeAll(async () => {
  const entry = fileURLToPath(new URL('./fixtures/modelsEntry.ts', import.meta.url));
  const built = await buildLibrary({ entry, fileName: 'models.js', base: PREFIX, worker: true });
  files = new Map([...built.files].map(([name, text]) => [`${PREFIX}${name}`, text]));
}, 180_000);
const { host, openPage } = withHost({ args: ['--test-control'] });

async function loadSeed(page: Page): Promise<void> {
  await page.locator('.home-carte, .etat-vide').first().waitFor();
  await page.context().route(`**${PREFIX}**`, (route) => {
    const body = files.get(new URL(route.request().url()).pathname);
    return body === undefined ? route.fulfill({ status: 404 }) : route.fulfill({ status: 200, contentType: 'text/javascript', body });
  });
  await page.evaluate(`import('${PREFIX}models.js').then((module) => { window.__seed = module; })`);
  await page.waitForFunction(() => '__seed' in window);
}

// 40 m to 200 m deep over 4.99..5.05 E, 42.99..43.04 N: depth = 40 + 4 k + 1.5 r.
function seabed(): string {
  let text = 'lon lat depth\n';
  for (let r = 0; r <= 25; r++)
    for (let k = 0; k <= 30; k++) text += `${(4.99 + k * 0.002).toFixed(4)} ${(42.99 + r * 0.002).toFixed(4)} ${(40 + k * 4 + r * 1.5).toFixed(1)}\n`;
  return text;
}
const depthAt = (lon: number, lat: number) => 40 + ((lon - 4.99) / 0.002) * 4 + ((lat - 42.99) / 0.002) * 1.5;

describe('3D models in the project window', () => {
  it('decodes Draco and meshopt files with the page decoders, and fetches nothing a glTF names', async () => {
    const page = await openPage('main', host.urls.main);
    await loadSeed(page);
    const requests: string[] = [];
    page.on('request', (request) => requests.push(request.url()));
    const read = await page.evaluate(
      async ([draco, meshopt, outside]) => {
        const seed = (window as any).__seed;
        const summary = async (bytes: number[], format: string) => {
          const model = await seed.loadModel(new Uint8Array(bytes), format);
          return { triangles: model.triangleCount, min: model.bounds.min.toArray(), max: model.bounds.max.toArray() };
        };
        const refused = await seed.loadModel(new Uint8Array(outside), 'gltf').then(() => 'loaded', (e: Error) => e.message);
        return { draco: await summary(draco, 'glb'), meshopt: await summary(meshopt, 'glb'), refused };
      },
      [fixture('box-draco.glb'), fixture('box-meshopt.glb'), fixture('outside.gltf')] as const,
    );
    for (const model of [read.draco, read.meshopt]) {
      expect(model.triangles).toBe(12);
      model.min.forEach((v: number, i: number) => expect(v).toBeCloseTo([-1, 2, -2][i], 2));
      model.max.forEach((v: number, i: number) => expect(v).toBeCloseTo([1, 3, 2][i], 2));
    }
    expect(read.refused).toBe('This model needs the outside file "http://127.0.0.1:9/box.bin": GLB and glTF must be self-contained.');
    expect(requests.filter((u) => u.includes('127.0.0.1:9'))).toEqual([]);
    expect(requests.some((u) => u.endsWith('/draco/gltf/draco_worker.js'))).toBe(true);
  });

  it('reopens a project with its models on the seabed, a damaged file logged, and the vehicle wearing a shared one', async () => {
    allowPageErrors({ message: /^Failed to load model asset "damaged":/, reason: 'its stored file is no model' });
    const page = await openPage('main', host.urls.main);
    await page.setViewportSize({ width: 1400, height: 900 });
    const logged: string[] = [];
    page.on('console', (message) => {
      if (message.type() === 'error') logged.push(message.text());
    });
    await loadSeed(page);
    const places = { draco: [5.01, 43.01], ply: [5.03, 43.02], bare: [5.02, 43.015], broken: [5.015, 43.02] } as const;
    const ids = await page.evaluate(
      async ([text, draco, ply, title, at, depths]) => {
        const seed = (window as any).__seed;
        const project = await seed.createProject(title, '');
        const req = {
          type: 'import', format: 'xyz', sourceFileName: 'seabed.xyz', text, delimiter: 'space', hasHeader: true,
          mapping: { lonColumn: 0, latColumn: 1, elevationColumn: 2 }, coordinateSystem: { kind: 'wgs84' }, elevationSign: 'depth',
        };
        const terrain = await seed.importDataset(project.id, req, await seed.runImportWorker(req).result);
        const asset = async (name: string, file: string, bytes: number[]) => {
          const id = seed.newId();
          const stored = await seed.storeModelFile(project.id, id, { name: file, bytes: new Uint8Array(bytes) });
          const bounds = { min: { x: -1, y: 2, z: -2 }, max: { x: 1, y: 3, z: 2 } };
          await seed.createModelAsset({
            id, projectId: project.id, name, originalFilename: file, format: stored.format, projectPath: stored.projectPath,
            fileSizeBytes: bytes.length, bounds, triangleCount: 12,
          });
          return id;
        };
        const place = async (assetId: string, [lon, lat]: readonly number[], depth: number, onTerrain: boolean) => {
          const made = await seed.createModelInstance({
            projectId: project.id, modelAssetId: assetId, latitude: lat, longitude: lon, elevation: -depth, terrainElevation: -depth,
            sourceLayerId: onTerrain ? terrain.id : null,
          });
          // Large enough to be seen over the whole site.
          await seed.dbUpdateModelInstance({
            id: made.id, name: made.name, source_layer_id: made.sourceLayerId, latitude: lat, longitude: lon, elevation: -depth,
            terrain_elevation: -depth, vertical_mode: 'terrain', vertical_offset: 0, heading_deg: 30, pitch_deg: 0, roll_deg: 0,
            display_scale: 60, visible: 1,
          });
          return made.id;
        };
        const dracoId = await asset('manifold', 'manifold.glb', draco);
        const plyId = await asset('scan', 'scan.ply', ply);
        const brokenId = await asset('damaged', 'damaged.glb', [1, 2, 3, 4, 5, 6, 7, 8]);
        const onDraco = await place(dracoId, at.draco, depths.draco, true);
        const onPly = await place(plyId, at.ply, depths.ply, true);
        const bare = await place(dracoId, at.bare, depths.bare, false);
        const broken = await place(brokenId, at.broken, depths.broken, true);
        await seed.dbInsertVehicle({ id: 'default', project_id: project.id, name: 'ROV 1', type: 'rov', model_asset_id: dracoId, color: '#3b82f6' });
        return { dracoId, plyId, onDraco, onPly, bare, broken };
      },
      [
        seabed(), fixture('box-draco.glb'), fixture('box.ply'), PROJECT, places,
        Object.fromEntries(Object.entries(places).map(([k, [lon, lat]]) => [k, depthAt(lon, lat)])),
      ] as const,
    );
    await page.reload();
    await page.locator('.home-carte', { has: page.locator('.home-carte-nom', { hasText: PROJECT }) }).dblclick();
    await page.waitForFunction(() => performance.getEntriesByName('scene-first-terrain-frame').length > 0, undefined, { timeout: 60_000 });
    const marks = (name: string) => page.evaluate((n) => performance.getEntriesByName(n).map((m) => (m as PerformanceMark).detail), name);
    await expect.poll(() => marks('model-instance-drawn'), { timeout: 30_000 }).toHaveLength(2);
    await expect.poll(() => marks('vehicle-model-worn'), { timeout: 30_000 }).toEqual([{ vehicleId: 'default', assetId: ids.dracoId }]);
    expect((await marks('model-instance-drawn')).sort()).toEqual([ids.onDraco, ids.onPly].sort());
    // One read and parse of the shared file for its two placements and the vehicle.
    expect((await marks('model-asset-parsed')).sort()).toEqual([ids.dracoId, ids.plyId].sort());
    await expect.poll(() => logged.filter((l) => l.startsWith('Failed to load model asset "damaged":')).length, { timeout: 30_000 }).toBe(1);

    // The orange box and the blue scan both show over the seabed.
    let counts = { orange: 0, blue: 0 };
    await expect
      .poll(
        async () => {
          const bytes = await page.screenshot();
          mkdirSync(artifactsDir, { recursive: true });
          writeFileSync(path.join(artifactsDir, 'viewer-models.png'), bytes);
          const image = decodePng(bytes);
          counts = { orange: 0, blue: 0 };
          for (let y = 0; y < image.height; y += 2)
            for (let x = 0; x < image.width; x += 2) {
              const [r, g, b] = image.pixel(x, y);
              if (r > 150 && r > g + 40 && g > b + 40) counts.orange += 1;
              if (b > 150 && b > r + 60 && g > r) counts.blue += 1;
            }
          return Math.min(counts.orange, counts.blue);
        },
        { timeout: 30_000, interval: 500 },
      )
      .toBeGreaterThan(20);
  });

  it('dresses the vehicle in the model chosen in the Library tab, and again after a reopening', async () => {
    const page = await openPage('main', host.urls.main);
    await page.setViewportSize({ width: 1400, height: 900 });
    await loadSeed(page);
    const title = 'Worn model';
    const assetId = await page.evaluate(
      async ([text, ply, title]) => {
        const seed = (window as any).__seed;
        const project = await seed.createProject(title, '');
        const req = {
          type: 'import', format: 'xyz', sourceFileName: 'seabed.xyz', text, delimiter: 'space', hasHeader: true,
          mapping: { lonColumn: 0, latColumn: 1, elevationColumn: 2 }, coordinateSystem: { kind: 'wgs84' }, elevationSign: 'depth',
        };
        await seed.importDataset(project.id, req, await seed.runImportWorker(req).result);
        const id = seed.newId();
        const stored = await seed.storeModelFile(project.id, id, { name: 'scan.ply', bytes: new Uint8Array(ply) });
        await seed.createModelAsset({
          id, projectId: project.id, name: 'scan', originalFilename: 'scan.ply', format: stored.format, projectPath: stored.projectPath,
          fileSizeBytes: ply.length, bounds: { min: { x: -1, y: 2, z: -2 }, max: { x: 1, y: 3, z: 2 } }, triangleCount: 12,
        });
        await seed.dbInsertVehicle({ id: crypto.randomUUID(), project_id: project.id, name: 'ROV 1', type: 'rov', model_asset_id: null, color: '#3b82f6' });
        return id;
      },
      [seabed(), fixture('box.ply'), title] as const,
    );
    const stored = () => {
      const db = new BetterSqlite3(path.join(host.home, '.config/com.velmora3.app/velmora3.db'), { readonly: true });
      try {
        return db.prepare("SELECT model_asset_id FROM vehicles WHERE name = 'ROV 1' AND project_id = (SELECT id FROM projects WHERE name = ?)").pluck().get(title);
      } finally {
        db.close();
      }
    };
    const worn = () => page.evaluate(() => performance.getEntriesByName('vehicle-model-worn').map((m) => (m as PerformanceMark).detail.assetId));
    const open = async () => {
      await page.locator('.home-carte', { has: page.locator('.home-carte-nom', { hasText: title }) }).dblclick();
      await page.waitForFunction(() => performance.getEntriesByName('scene-first-terrain-frame').length > 0, undefined, { timeout: 60_000 });
      await page.getByRole('button', { name: 'Monitor' }).click();
    };
    await page.reload();
    await open();
    const panel = page.locator('.rov-panel');
    await panel.getByRole('tab', { name: 'Library' }).click();
    await panel.getByRole('button', { name: '3D model: Default (built-in)' }).click();
    await page.getByRole('option', { name: 'scan' }).click();
    await expect.poll(worn, { timeout: 30_000 }).toEqual([assetId]);
    await expect.poll(stored, { timeout: 10_000 }).toBe(assetId);
    // At the terrain's origin, 20 m down, in the opening view.
    await panel.getByRole('tab', { name: 'Fly' }).click();
    await panel.getByRole('button', { name: 'Diagnostics' }).click();
    await panel.getByRole('button', { name: 'Set test position' }).click();
    await panel.getByRole('button', { name: 'Go to vehicle', disabled: false }).waitFor();
    await page.evaluate(() => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done))));
    mkdirSync(artifactsDir, { recursive: true });
    await page.screenshot({ path: path.join(artifactsDir, 'viewer-vehicle-model.png') });

    await page.locator('.titlebar-back').click();
    await page.locator('.home-carte').first().waitFor();
    await open();
    await expect.poll(worn, { timeout: 30_000 }).toEqual([assetId, assetId]);
    await page.locator('.rov-panel').getByRole('tab', { name: 'Library' }).click();
    expect(await page.locator('.rov-panel').getByRole('button', { name: /^3D model: / }).textContent()).toBe('scan');
  });
});

// The crew's path: a sample folder in the documents, a file dropped on the window, the panel's
// edits and the handles, each read back from the project's database.
const documents = () => path.join(host.home, 'Documents', 'Velmora3-3DAsset');
const database = () => path.join(host.home, '.config/com.velmora3.app/velmora3.db');
interface InstanceRow {
  id: string;
  name: string;
  latitude: number;
  longitude: number;
  elevation: number;
  terrain_elevation: number | null;
  vertical_mode: string;
  vertical_offset: number;
  display_scale: number;
  source_layer_id: string | null;
}
const instances = (projectId: string): InstanceRow[] => {
  const db = new BetterSqlite3(database(), { readonly: true });
  try {
    return db.prepare('SELECT * FROM model_instances WHERE project_id = ? ORDER BY created_at, name').all(projectId) as InstanceRow[];
  } finally {
    db.close();
  }
};

// A box 25,000 units wide, 50,000 deep and 12,500 high: a structure exported in millimetres.
const bigObj = () => {
  let text = '';
  for (const z of [-25_000, 25_000]) for (const y of [0, 12_500]) for (const x of [-12_500, 12_500]) text += `v ${x} ${y} ${z}\n`;
  return `${text}f 1 3 4 2\nf 5 6 8 7\nf 1 2 6 5\nf 3 7 8 4\nf 1 5 7 3\nf 2 4 8 6\n`;
};

async function openSeededProject(page: Page, title: string): Promise<{ projectId: string; terrainId: string }> {
  // Small, since the view is drawn in software.
  await page.setViewportSize({ width: 1060, height: 660 });
  await loadSeed(page);
  const seeded = await page.evaluate(
    async ([text, name]) => {
      const seed = (window as any).__seed;
      const project = await seed.createProject(name, '');
      const req = {
        type: 'import', format: 'xyz', sourceFileName: 'seabed.xyz', text, delimiter: 'space', hasHeader: true,
        mapping: { lonColumn: 0, latColumn: 1, elevationColumn: 2 }, coordinateSystem: { kind: 'wgs84' }, elevationSign: 'depth',
      };
      const terrain = await seed.importDataset(project.id, req, await seed.runImportWorker(req).result);
      return { projectId: project.id as string, terrainId: terrain.id as string };
    },
    [seabed(), title] as const,
  );
  await page.reload();
  await page.locator('.home-carte', { has: page.locator('.home-carte-nom', { hasText: title }) }).dblclick();
  await page.waitForFunction(() => performance.getEntriesByName('scene-first-terrain-frame').length > 0, undefined, { timeout: 60_000 });
  return seeded;
}

async function dropFile(page: Page, name: string, bytes: number[]) {
  await page.evaluate(
    ({ name, bytes }) => {
      const transfer = new DataTransfer();
      transfer.items.add(new File([new Uint8Array(bytes)], name));
      const target = document.querySelector('.visionneuse')!;
      for (const type of ['dragenter', 'dragover', 'drop']) target.dispatchEvent(new DragEvent(type, { bubbles: true, cancelable: true, dataTransfer: transfer }));
    },
    { name, bytes },
  );
}

/** Finds the move handle's green up arrow over the framed model, once the camera is still, and drags it up. */
async function dragHandleUp(page: Page, projectId: string, id: string): Promise<InstanceRow> {
  const box = (await page.locator('.viewport canvas').first().boundingBox())!;
  const cx = Math.round(box.x + box.width / 2);
  const cy = Math.round(box.y + box.height / 2);
  let grip: { x: number; y: number } | null = null;
  let last = '';
  const strip = { x: cx - 4, y: cy - 200, width: 9, height: 180 };
  await expect
    .poll(
      async () => {
        const image = decodePng(await page.screenshot({ clip: strip }));
        let found: { x: number; y: number } | null = null;
        for (let row = strip.height - 1; row >= 0 && !found; row -= 1)
          for (let col = 0; col < strip.width && !found; col += 1) {
            const [r, g, b] = image.pixel(col, row);
            if (g > 170 && r < 110 && b < 110) found = { x: strip.x + col, y: strip.y + row };
          }
        const key = JSON.stringify(found);
        const still = found !== null && key === last;
        last = key;
        if (still) grip = found;
        return still;
      },
      { timeout: 20_000, interval: 400 },
    )
    .toBe(true);
  const { x, y } = grip!;
  await page.mouse.move(x, y);
  await page.mouse.down();
  await page.mouse.move(x, y - 60, { steps: 12 });
  await page.mouse.up();
  const row = () => instances(projectId).find((i) => i.id === id)!;
  await expect.poll(() => row().vertical_mode, { timeout: 10_000 }).toBe('offset');
  return row();
}

const panelRow = (page: Page, label: string) =>
  page.locator('.modeles-panneau .modeles-ligne', { has: page.locator('.modeles-libelle', { hasText: new RegExp(`^${label}$`) }) }).locator('.modeles-valeur');
const handlesChecked = (page: Page) => page.locator('.modeles-panneau [role="radiogroup"][aria-label="Handles in the view"] [aria-checked="true"]').allTextContents();

describe('placing 3D models from the window', () => {
  it('lists the sample folder, imports a dropped file at the focus with the handles, and keeps the depth and snap typed in the panel', async () => {
    mkdirSync(path.join(documents(), 'old versions'), { recursive: true });
    writeFileSync(path.join(documents(), 'subsea_manifold-b.glb'), Buffer.from(fixture('box.glb')));
    writeFileSync(path.join(documents(), 'big_structure.obj'), bigObj());
    writeFileSync(path.join(documents(), 'notes.txt'), 'not a model');
    const page = await openPage('main', host.urls.main);
    const { projectId, terrainId } = await openSeededProject(page, `Drop field ${Date.now()}`);

    await dropFile(page, 'Riser Base.GLB', fixture('box.glb'));
    const wizard = page.getByRole('dialog', { name: 'Import 3D model' });
    await wizard.getByText('Dimensions').waitFor({ timeout: 20_000 });
    expect(await wizard.locator('.coq-fait dd').allTextContents()).toEqual(['Riser Base.GLB', '0.00 MB', '12', '2.00 × 4.00 × 1.00 m']);
    mkdirSync(artifactsDir, { recursive: true });
    await page.screenshot({ path: path.join(artifactsDir, 'viewer-models-review.png') });
    // Back on the file step, the library offers its models by display name.
    await wizard.getByRole('button', { name: 'Back' }).click();
    expect(await wizard.locator('.modele-echantillon').allTextContents()).toEqual(['Big StructureOBJ · 0 MB', 'Subsea Manifold BGLB · 0 MB']);
    await wizard.getByRole('button', { name: /Subsea Manifold B/ }).click();
    await wizard.getByText('subsea_manifold-b.glb').waitFor({ timeout: 20_000 });
    await wizard.getByRole('button', { name: 'Import', exact: true }).click();
    await wizard.waitFor({ state: 'detached', timeout: 20_000 });

    // At the camera's focus, on the seabed there, with the move handles and the panel open.
    await expect.poll(() => instances(projectId).length).toBe(1);
    const [placed] = instances(projectId);
    expect(placed).toMatchObject({ name: 'Model 001', vertical_mode: 'terrain', source_layer_id: terrainId });
    expect(placed.elevation).toBeCloseTo(-depthAt(placed.longitude, placed.latitude), 0);
    const panel = page.locator('section.modeles-panneau');
    await panel.locator('.modeles-titre', { hasText: 'Model 001' }).waitFor();
    expect(await handlesChecked(page)).toEqual(['Move']);
    expect(await panelRow(page, 'Asset').textContent()).toBe('subsea_manifold-b');
    const row = page.getByRole('treeitem', { name: /^Model 001, / });
    await row.waitFor();
    await expect.poll(() => page.evaluate(() => performance.getEntriesByName('model-instance-drawn').length), { timeout: 20_000 }).toBeGreaterThan(0);
    await page.screenshot({ path: path.join(artifactsDir, 'viewer-models-placed.png') });

    await panel.getByRole('textbox', { name: 'Depth' }).fill('75');
    await panel.getByRole('textbox', { name: 'Depth' }).press('Enter');
    await expect.poll(() => panelRow(page, 'Mode').textContent()).toBe('Absolute depth');
    await expect.poll(() => instances(projectId)[0].elevation).toBe(-75);
    await panel.getByRole('button', { name: 'Snap to terrain' }).click();
    await expect.poll(() => panelRow(page, 'Mode').textContent()).toBe('Snapped to terrain');
    await expect.poll(() => instances(projectId)[0].vertical_mode).toBe('terrain');
    expect(instances(projectId)[0].elevation).toBeCloseTo(placed.elevation, 3);

  });

  it('lifts a model with the move handle, cycles the handles with Space, reads mm, duplicates, reopens as left and deletes', async () => {
    const page = await openPage('main', host.urls.main);
    const title = `Handle field ${Date.now()}`;
    await loadSeed(page);
    const ids = await page.evaluate(
      async ([text, name, box, big, at]) => {
        const seed = (window as any).__seed;
        const project = await seed.createProject(name, '');
        const req = {
          type: 'import', format: 'xyz', sourceFileName: 'seabed.xyz', text, delimiter: 'space', hasHeader: true,
          mapping: { lonColumn: 0, latColumn: 1, elevationColumn: 2 }, coordinateSystem: { kind: 'wgs84' }, elevationSign: 'depth',
        };
        const terrain = await seed.importDataset(project.id, req, await seed.runImportWorker(req).result);
        const asset = async (file: string, bytes: readonly number[], bounds: unknown, triangleCount: number) => {
          const id = seed.newId();
          const stored = await seed.storeModelFile(project.id, id, { name: file, bytes: new Uint8Array(bytes) });
          await seed.createModelAsset({
            id, projectId: project.id, name: file.replace(/\.[^.]*$/, ''), originalFilename: file, format: stored.format,
            projectPath: stored.projectPath, fileSizeBytes: bytes.length, bounds, triangleCount,
          });
          return id;
        };
        const place = (assetId: string, [lon, lat, depth]: readonly number[]) =>
          seed.createModelInstance({ projectId: project.id, modelAssetId: assetId, latitude: lat, longitude: lon, elevation: -depth, terrainElevation: -depth, sourceLayerId: terrain.id });
        const boxAsset = await asset('riser.glb', box, { min: { x: -1, y: 2, z: -2 }, max: { x: 1, y: 3, z: 2 } }, 12);
        const bigAsset = await asset('big_structure.obj', big, { min: { x: -12500, y: 0, z: -25000 }, max: { x: 12500, y: 12500, z: 25000 } }, 12);
        const boxed = await place(boxAsset, at.box);
        const bigOne = await place(bigAsset, at.big);
        return { project: project.id as string, box: boxed.id as string, big: bigOne.id as string };
      },
      [seabed(), title, fixture('box.glb'), [...Buffer.from(bigObj())], {
        box: [5.02, 43.015, depthAt(5.02, 43.015)], big: [5.045, 43.035, depthAt(5.045, 43.035)],
      }] as const,
    );
    const projectId = ids.project;
    await page.setViewportSize({ width: 1060, height: 660 });
    const openCard = async () => {
      await page.reload();
      await page.locator('.home-carte', { has: page.locator('.home-carte-nom', { hasText: title }) }).dblclick();
      await page.waitForFunction(() => performance.getEntriesByName('model-instance-drawn').length >= 2, undefined, { timeout: 60_000 });
    };
    await openCard();
    const panel = page.locator('section.modeles-panneau');
    const boxRow = page.getByRole('treeitem', { name: /^Model 001, / });
    await boxRow.click();
    await panel.locator('.modeles-titre', { hasText: 'Model 001' }).waitFor();
    await panel.getByRole('button', { name: 'Go to' }).click();
    await page.screenshot({ path: path.join(artifactsDir, 'viewer-models-framed.png') });
    // The move handle's up arrow, dragged with the real mouse, lifts it off the seabed.
    const lifted = await dragHandleUp(page, projectId, ids.box);
    expect(lifted.vertical_mode).toBe('offset');
    expect(lifted.vertical_offset).toBeGreaterThan(0.05);
    expect(lifted.vertical_offset).toBeCloseTo(lifted.elevation - lifted.terrain_elevation!, 6);
    await expect.poll(() => panelRow(page, 'Mode').textContent()).toBe('Terrain-relative offset');

    // Space on the model's row of the site list cycles the handles.
    await boxRow.click();
    await page.keyboard.press('Space');
    await expect.poll(() => handlesChecked(page)).toEqual(['Rotate']);
    await page.keyboard.press('Space');
    await expect.poll(() => handlesChecked(page)).toEqual(['Scale']);

    // The large model read in millimetres: its size in metres.
    await page.getByRole('treeitem', { name: /^Model 002, / }).click();
    await panel.locator('.modeles-titre', { hasText: 'Model 002' }).waitFor();
    await panel.getByRole('radio', { name: 'mm' }).click();
    await expect.poll(() => panelRow(page, 'Model size').textContent()).toBe('25.00 × 50.00 × 12.50 m');
    await expect.poll(() => instances(projectId).find((i) => i.id === ids.big)!.display_scale).toBe(0.001);

    await panel.getByRole('button', { name: 'Duplicate' }).click();
    await panel.locator('.modeles-titre', { hasText: 'Model 002 copy' }).waitFor();
    await expect.poll(() => instances(projectId).length).toBe(3);
    const big = instances(projectId).find((i) => i.id === ids.big)!;
    const copy = instances(projectId).find((i) => i.name === 'Model 002 copy')!;
    expect(copy.latitude).toBe(big.latitude);
    expect(copy.longitude - big.longitude).toBeCloseTo(0.00005, 10);

    // Reopened, every placement is as it was left.
    const left = instances(projectId);
    await openCard();
    await page.getByRole('treeitem', { name: /^Model 002 copy, / }).waitFor();
    expect(instances(projectId)).toEqual(left);

    await page.getByRole('treeitem', { name: /^Model 002 copy, / }).click();
    await panel.getByRole('button', { name: 'Delete model' }).click();
    const question = page.getByRole('dialog', { name: 'Delete "Model 002 copy"?' });
    await question.getByText('The placed model is removed from the site.').waitFor();
    await question.getByRole('button', { name: 'Delete model' }).click();
    await expect.poll(() => instances(projectId).map((i) => i.name)).toEqual(['Model 001', 'Model 002']);
    await page.getByRole('treeitem', { name: /^Model 002 copy, / }).waitFor({ state: 'detached' });
  });
});
