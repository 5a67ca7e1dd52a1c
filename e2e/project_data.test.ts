import { existsSync, readFileSync } from 'node:fs';
import path from 'node:path';
import type { Browser, Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { buildProjectDataModule, PROJECT_DATA_MODULE_PATH } from './fixtures/projectDataModule';
import { launchBrowser, pagesPerTest } from './harness/browser';
import { startHost, type RunningHost } from './harness/host';

// The project service running in the page the real host serves, on its SQL and
// file plug-ins. The module is built from web/data for the test and handed to
// the page through a routed request; the product build carries nothing of it.

let host: RunningHost;
let browser: Browser;
let moduleCode: string;

beforeAll(async () => {
  [host, browser, moduleCode] = await Promise.all([startHost(), launchBrowser(), buildProjectDataModule()]);
});

afterAll(async () => {
  await browser?.close();
  await host?.stop();
});

const openPage = pagesPerTest(() => browser);

async function openDataPage(): Promise<Page> {
  const page = await openPage('main', host.urls.main);
  // The home screen runs the database's schema as the page loads; a second run beside it would race.
  await page.locator('.home-carte, .etat-vide').first().waitFor();
  await page.route(`**${PROJECT_DATA_MODULE_PATH}`, (route) =>
    route.fulfill({ status: 200, contentType: 'text/javascript', body: moduleCode }),
  );
  // A string, so Vitest leaves the dynamic import alone; an inline script would be refused by the
  // page's script policy.
  await page.evaluate(`import('${PROJECT_DATA_MODULE_PATH}').then((module) => { window.__projectData = module; })`);
  await page.waitForFunction(() => '__projectData' in window);
  return page;
}

// The built module's exports, as the page sees them.
type DataModule = any;

type Project = { id: string; name: string; description: string; thumbnail_path: string | null; frame_origin_lon: number | null };

const appData = () => path.join(host.home, '.local/share/com.velmora3.app');

describe('the project service through the real host', () => {
  it('creates, lists, renames, duplicates and deletes projects with their folders on disk', async () => {
    const page = await openDataPage();
    const made = await page.evaluate(async () => {
      const data = (window as unknown as { __projectData: DataModule }).__projectData;
      const reef = await data.createProject('Reef survey', 'North wall');
      await data.importDataset(
        reef.id,
        { type: 'import', format: 'xyz', sourceFileName: 'reef.xyz', text: 'lon,lat,z\n5,43,-20\n', delimiter: 'comma', hasHeader: true,
          mapping: { lonColumn: 0, latColumn: 1, elevationColumn: 2 }, coordinateSystem: { kind: 'wgs84' } },
        { metadata: { pointCount: 1, center: { lat: 43, lon: 5 }, latRange: { min: 42.9, max: 43.1 }, lonRange: { min: 4.9, max: 5.1 } },
          origin: { lon: 5, lat: 43, elevation: 0 }, naturalOrigin: { lon: 5, lat: 43, elevation: 0 } },
      );
      await data.saveProjectThumbnail(reef.id, new Uint8Array([137, 80, 78, 71]));
      // Times are kept to the millisecond; steps this close could otherwise tie in the listing order.
      const tick = () => new Promise((resolve) => setTimeout(resolve, 5));
      await tick();
      const empty = await data.createProject('Empty', '');
      await tick();
      await data.dbUpdateProjectName(reef.id, 'Reef survey 2025');
      await tick();
      const copy = await data.duplicateProject(reef.id, 'Reef survey (copy)');
      const listed = await data.listProjects();
      const copyTerrains = await data.listDatasets(copy.id);
      return { reef: reef.id, empty: empty.id, copy, listed, copyTerrain: copyTerrains[0] };
    });

    const listed = made.listed as Project[];
    expect(listed.map((p) => p.name)).toEqual(['Reef survey (copy)', 'Reef survey 2025', 'Empty']);
    expect(made.copy).toMatchObject({ description: 'North wall', frame_origin_lon: 5, thumbnail_path: `projects/${made.copy.id}/thumbnail.png` });

    const projects = path.join(appData(), 'projects');
    expect(existsSync(path.join(projects, made.empty))).toBe(false);
    expect([...readFileSync(path.join(projects, made.copy.id, 'thumbnail.png'))]).toEqual([137, 80, 78, 71]);
    expect(readFileSync(path.join(appData(), made.copyTerrain.source_path), 'utf8')).toBe('lon,lat,z\n5,43,-20\n');

    const after = await page.evaluate(
      async ([reef, empty]) => {
        const data = (window as unknown as { __projectData: DataModule }).__projectData;
        await data.deleteProject(reef);
        await data.deleteProject(empty);
        return (await data.listProjects()).map((p: Project) => p.name);
      },
      [made.reef, made.empty] as const,
    );
    expect(after).toEqual(['Reef survey (copy)']);
    expect(existsSync(path.join(projects, made.reef))).toBe(false);
    expect(existsSync(path.join(projects, made.copy.id, 'thumbnail.png'))).toBe(true);
  });

  it('refuses an id that would reach outside the project folder before touching anything', async () => {
    const page = await openDataPage();
    const error = await page.evaluate(async () => {
      const data = (window as unknown as { __projectData: DataModule }).__projectData;
      return data.deleteProject('..').then(
        () => 'deleted',
        (e: Error) => e.message,
      );
    });
    expect(error).toBe('Invalid identifier for a project path: ..');
    expect(existsSync(path.join(appData(), 'projects'))).toBe(true);
  });
});
