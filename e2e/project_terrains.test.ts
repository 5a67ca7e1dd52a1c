import { readFileSync } from 'node:fs';
import path from 'node:path';
import type { Browser, Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { createEnuProjector } from '../web/geo';
import { buildProjectTerrainsModule, PROJECT_TERRAINS_MODULE_PATH, PROJECT_TERRAINS_PREFIX } from './fixtures/projectTerrainsModule';
import { launchBrowser, pagesPerTest } from './harness/browser';
import { startHost, type RunningHost } from './harness/host';

// Terrains of a project through the real import workers in Chromium and the
// real host's SQL and file plug-ins: the page stores two terrains as the import
// wizard does, makes the project look like one from before frame origins, and
// reopens it.

let host: RunningHost;
let browser: Browser;
let files: Map<string, string>;

beforeAll(async () => {
  [host, browser, files] = await Promise.all([startHost(), launchBrowser(), buildProjectTerrainsModule()]);
}, 180_000);

afterAll(async () => {
  await browser?.close();
  await host?.stop();
});

const openPage = pagesPerTest(() => browser);

async function openTerrainsPage(): Promise<Page> {
  const page = await openPage('main', host.urls.main);
  // The home screen runs the database's schema as the page loads; a second run beside it would race.
  await page.locator('.home-carte, .etat-vide').first().waitFor();
  // On the context, so the worker scripts the module starts are served too.
  await page.context().route(`**${PROJECT_TERRAINS_PREFIX}**`, (route) => {
    const body = files.get(new URL(route.request().url()).pathname);
    return body === undefined ? route.fulfill({ status: 404 }) : route.fulfill({ status: 200, contentType: 'text/javascript', body });
  });
  // A string, so Vitest leaves the dynamic import alone; an inline script would be refused by the
  // page's script policy.
  await page.evaluate(`import('${PROJECT_TERRAINS_MODULE_PATH}').then((module) => { window.__projectTerrains = module; })`);
  await page.waitForFunction(() => '__projectTerrains' in window);
  return page;
}

const A = { lon: 5, lat: 43 };
const B = { lon: 5.03, lat: 43.02 };
const appData = () => path.join(host.home, '.local/share/com.velmora3.app');

describe('terrains of a project through the real import worker', () => {
  it('stores two terrains in the first one\'s frame and reopens a legacy project in it, converting a measurement once', async () => {
    const page = await openTerrainsPage();
    const got = await page.evaluate(
      async ([a, b]) => {
        const data = (window as any).__projectTerrains;
        // A 41 × 41 grid of soundings around a centre, 0.0004° apart.
        const xyzText = (c: { lon: number; lat: number }, depth: number) => {
          let text = 'lon lat depth\n';
          for (let r = -20; r <= 20; r++) for (let k = -20; k <= 20; k++) text += `${c.lon + k * 0.0004} ${c.lat + r * 0.0004} ${depth + k * 0.01}\n`;
          return text;
        };
        const request = (name: string, text: string) => ({
          type: 'import', format: 'xyz', sourceFileName: name, text, delimiter: 'space', hasHeader: true,
          mapping: { lonColumn: 0, latColumn: 1, elevationColumn: 2 }, coordinateSystem: { kind: 'wgs84' }, elevationSign: 'depth',
        });
        const project = await data.createProject('Two reefs', '');
        const imported = [];
        for (const [name, centre, depth] of [['north.xyz', a, 20], ['south.xyz', b, 30]] as const) {
          // As the wizard does: the worker meshes in the project frame once there is one.
          const frameOrigin = await data.getProjectFrameOrigin(project.id);
          const req = { ...request(name, xyzText(centre, depth)), ...(frameOrigin ? { frameOrigin } : {}) };
          const result = await data.runImportWorker(req).result;
          const row = await data.importDataset(project.id, req, result);
          imported.push({ row, origin: result.origin, naturalOrigin: result.naturalOrigin, grid: [result.mesh.heightGrid.originX, result.mesh.heightGrid.originZ] });
        }
        const stored = await data.dbSelectProject(project.id);

        // A project from before frame origins: no origin, and measurements in each terrain's own frame.
        const db = await data.getDatabase();
        await db.execute('UPDATE projects SET frame_origin_lon = NULL, frame_origin_lat = NULL WHERE id = $1', [project.id]);
        const profile = {
          id: crypto.randomUUID(), project_id: project.id, type: 'profile', name: null, layer_id: imported[1].row.id, visible: 1,
          points: JSON.stringify([{ localX: 0, elevation: -30, localZ: 0 }, { localX: 40, elevation: -31, localZ: -30 }]),
          result: JSON.stringify({ lengthMeters: 50, startElevationMeters: -30, endElevationMeters: -31, minElevationMeters: -31, maxElevationMeters: -30,
            samples: [{ distanceMeters: 0, elevationMeters: -30, localX: 0, localZ: 0 }, { distanceMeters: 25, elevationMeters: null, localX: 20, localZ: -15 }] }),
        };
        const onFirst = { id: crypto.randomUUID(), project_id: project.id, type: 'distance', name: null, layer_id: imported[0].row.id, visible: 1,
          points: JSON.stringify([{ localX: 3, elevation: -20, localZ: 4 }]), result: JSON.stringify({ meters: 5 }) };
        await data.dbInsertMeasurement(profile);
        await data.dbInsertMeasurement(onFirst);

        const phases: string[] = [];
        const loaded = await data.loadProjectTerrains(project.id, (name: string, phase: string) => phases.push(`${name}: ${phase}`));
        const afterFirstOpen = await data.dbSelectMeasurements(project.id);
        const reopenedProject = await data.dbSelectProject(project.id);
        const again = await data.loadProjectTerrains(project.id);
        const afterSecondOpen = await data.dbSelectMeasurements(project.id);
        return {
          project: stored, reopenedProject, imported, phases, profileId: profile.id, onFirstId: onFirst.id,
          loaded: loaded.map((l: any) => ({ id: l.row.id, origin: l.result.origin, grid: [l.result.mesh.heightGrid.originX, l.result.mesh.heightGrid.originZ], chunks: l.result.mesh.chunks.length })),
          again: again.map((l: any) => l.result.origin),
          afterFirstOpen, afterSecondOpen,
        };
      },
      [A, B] as const,
    );

    // Stored as imported: the source file, the row, the extent and the first terrain's origin.
    const [north, south] = got.imported;
    expect(north.naturalOrigin.lon).toBeCloseTo(A.lon, 9);
    expect(north.naturalOrigin.lat).toBeCloseTo(A.lat, 9);
    expect(south.origin).toEqual(north.origin);
    expect(south.naturalOrigin.lon).toBeCloseTo(B.lon, 9);
    expect(south.row).toMatchObject({ format: 'xyz', name: 'south.xyz', delimiter: 'space', has_header: 1, lat_column: 1, elevation_column: 2,
      elevation_sign: 'depth', point_count: 41 * 41, source_path: `projects/${got.project.id}/datasets/${south.row.id}/source.xyz` });
    expect(readFileSync(path.join(appData(), south.row.source_path), 'utf8').split('\n')[1]).toBe(`${B.lon - 0.008} ${B.lat - 0.008} 29.8`);
    expect(got.project).toMatchObject({ frame_origin_lon: north.origin.lon, frame_origin_lat: north.origin.lat });
    expect(got.project.center_lon).toBeCloseTo(B.lon, 9);
    expect(got.project.bbox_min_lat).toBeCloseTo(A.lat - 0.008, 9);
    expect(got.project.bbox_max_lon).toBeCloseTo(B.lon + 0.008, 9);

    // Reopened in the first terrain's frame, with the same meshes as at import.
    const loaded = got.loaded as { id: string; origin: unknown; grid: number[] }[];
    expect(loaded.map((l) => l.id)).toEqual([north.row.id, south.row.id]);
    expect(loaded.map((l) => l.origin)).toEqual([north.origin, north.origin]);
    expect(loaded.map((l) => l.grid)).toEqual([north.grid, south.grid]);
    expect(got.phases).toEqual(['north.xyz', 'south.xyz'].flatMap((n) => ['Reading the file', 'Building the grid', 'Building the terrain', 'Done'].map((p) => `${n}: ${p}`)));
    expect(got.reopenedProject).toMatchObject({ frame_origin_lon: north.origin.lon, frame_origin_lat: north.origin.lat });
    expect(got.again).toEqual([north.origin, north.origin]);

    // The profile moved from the south terrain's own frame into the project's.
    const row = (rows: any[], id: string) => rows.find((r) => r.id === id);
    const moved = row(got.afterFirstOpen, got.profileId);
    const points = JSON.parse(moved.points);
    const result = JSON.parse(moved.result);
    const from = createEnuProjector(south.naturalOrigin);
    const to = createEnuProjector(north.origin);
    const expected = ([x, y, z]: number[]) => {
      const g = from.toGeodetic(x, -z, y);
      return to.toSceneLocal(g.lon, g.lat, g.elevation);
    };
    const [x0, y0, z0] = expected([0, -30, 0]);
    expect(points[0].localX).toBeCloseTo(x0, 6);
    expect(points[0].elevation).toBeCloseTo(y0, 6);
    expect(points[0].localZ).toBeCloseTo(z0, 6);
    // Independent of the projector: about 0.03° east and 0.02° north of the origin.
    expect(points[0].localX / (0.03 * 111_320 * Math.cos((43 * Math.PI) / 180))).toBeCloseTo(1, 2);
    expect(-points[0].localZ / (0.02 * 111_100)).toBeCloseTo(1, 1);
    expect(result.repere).toBe('projet');
    // its heights, in its own frame then, now read as the true elevations profiles hold
    expect(result.startElevationMeters).toBeCloseTo(from.toGeodetic(0, 0, -30).elevation, 6);
    expect(result.endElevationMeters).toBeCloseTo(from.toGeodetic(40, 30, -31).elevation, 6);
    expect(result.samples[1].elevationMeters).toBeNull();
    expect(result.samples[1].localX).toBeCloseTo(expected([20, 0, -15])[0], 6);
    // The north terrain's measurement was already in the project frame.
    expect(row(got.afterFirstOpen, got.onFirstId)).toMatchObject({ points: '[{"localX":3,"elevation":-20,"localZ":4}]', result: '{"meters":5}' });
    // Opened again: nothing converted a second time.
    expect(got.afterSecondOpen).toEqual(got.afterFirstOpen);
  });
});
