import { existsSync, mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import type { Browser, Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { buildLibrary } from './harness/libraryBuild.mjs';
import { launchBrowser, pagesPerTest } from './harness/browser';
import { startHost, type RunningHost } from './harness/host';

// The track export writing through the real host's file and opener plug-ins. The dives module is
// built for the test and handed to the page through a routed request; the product build has
// nothing of it. The test host writes what it would reveal into a log instead of a file manager.

const MODULE_PATH = '/__e2e__/dives.js';
const logDir = mkdtempSync(path.join(tmpdir(), 'velmora3-opener-'));
const openerLog = path.join(logDir, 'opener.log');

let host: RunningHost;
let browser: Browser;
let moduleCode: string;

beforeAll(async () => {
  const entry = fileURLToPath(new URL('../web/dives/index.ts', import.meta.url));
  [host, browser, moduleCode] = await Promise.all([
    startHost({ env: { VELMORA3_TEST_OPENER_LOG: openerLog } }),
    launchBrowser(),
    buildLibrary({ entry, fileName: 'dives.js', oneFile: true }).then((built) => built.code),
  ]);
});

afterAll(async () => {
  await browser?.close();
  await host?.stop();
  rmSync(logDir, { recursive: true, force: true });
});

const openPage = pagesPerTest(() => browser);

async function openDivesPage(): Promise<Page> {
  const page = await openPage('main', host.urls.main);
  await page.locator('.home-carte, .etat-vide').first().waitFor();
  await page.route(`**${MODULE_PATH}`, (route) => route.fulfill({ status: 200, contentType: 'text/javascript', body: moduleCode }));
  await page.evaluate(`import('${MODULE_PATH}').then((module) => { window.__dives = module; })`);
  await page.waitForFunction(() => '__dives' in window);
  return page;
}

type DivesModule = any;

const appData = () => path.join(host.home, '.local/share/com.velmora3.app');

describe('the track export through the real host', () => {
  it('writes the ROVTrace file into the project exports folder and reveals it, even when revealing fails', async () => {
    const page = await openDivesPage();
    const write = (projectId: string) =>
      page.evaluate(async (id) => {
        const dives = (window as unknown as { __dives: DivesModule }).__dives;
        const points = [0, 1, 2].map((i) => ({
          timestamp: Date.UTC(2026, 2, 5, 14, 7, i),
          lat: 43.1 + i / 10_000,
          lon: 5.9,
          depth: 40,
          headingDeg: 90,
          pitchDeg: null,
          rollDeg: null,
          speedKn: 0.5,
          ...(i === 2 ? { gapBefore: true } : {}),
        }));
        const trace = { id: '7', projectId: id, vehicleId: 'rov', name: 'Dive #1', points, videoPath: null,
          videoOffsetMs: null, videoSourceKind: null, createdAt: '2026-03-05T14:07:00.000Z' };
        return dives.writeRovTraceFile(id, 'Étang / Nord', trace);
      }, projectId);

    const relative = await write('p1');
    expect(relative).toBe('projects/p1/exports/trace_Dive_1_7.json');
    const onDisk = path.join(appData(), relative);
    const file = JSON.parse(readFileSync(onDisk, 'utf8'));
    expect(file).toMatchObject({ format: 'ROVTrace', project: 'Étang / Nord', traceName: 'Dive #1', pointCount: 3 });
    expect(file.points[2]).not.toHaveProperty('gapBefore');
    expect(readFileSync(openerLog, 'utf8').trim().split('\n')).toEqual([`reveal ${onDisk}`]);

    // With its log folder gone the opener fails; the file is written and its path answered all the same.
    rmSync(logDir, { recursive: true, force: true });
    await expect(write('p2')).resolves.toBe('projects/p2/exports/trace_Dive_1_7.json');
    expect(existsSync(path.join(appData(), 'projects/p2/exports/trace_Dive_1_7.json'))).toBe(true);
    expect(existsSync(openerLog)).toBe(false);
  });
});
