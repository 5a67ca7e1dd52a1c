import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import type { Page, Route } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { writeNavigationLog, type NavigationLogFacts } from '../bench/dives/navigationLogFile.mjs';
import { hostBridgeElement, openHostFixturePage } from './harness/hostFixturePage';
import { withFixturePage } from './harness/withFixturePage';
import { withHost } from './harness/withHost';

// A six-hour navigation export read in the wizard's worker while the page keeps drawing, then saved
// as a track of the vehicle on the host's real SQLite.

interface FixtureWindow {
  __traceImport: {
    projectId: string;
    vehicleId: string;
    frames: { count: number; longestGapMs: number };
    listTraces: (projectId: string) => Promise<{ name: string; vehicleId: string | null; videoPath: string | null; points: { timestamp: number; depth: number }[] }[]>;
  };
}

const { host, openPage } = withHost();
const fixture = withFixturePage('/__navlog/', 'dives/fixture/traceImportFixture.html');
const dir = mkdtempSync(path.join(tmpdir(), 'velmora3-navlog-'));
const logFile = path.join(dir, 'dive-2019-03-04.csv');
let facts: NavigationLogFacts;
let bridgeElement = '';

beforeAll(async () => {
  facts = writeNavigationLog(logFile);
  bridgeElement = await hostBridgeElement(host);
}, 120_000);
afterAll(() => rmSync(dir, { recursive: true, force: true }));

async function openWizard(): Promise<Page> {
  // The main page's first load gives the context the cookie the fixture's socket needs.
  const page = await openPage('main', host.urls.main);
  // The worker's script is fetched through the context, not the page.
  const origin = new URL(host.urls.main).origin;
  const { base, dir: built } = fixture();
  await page.context().route(`${origin}${base}**`, (route: Route) =>
    route.fulfill({ status: 200, contentType: 'text/javascript', body: readFileSync(path.join(built, new URL(route.request().url()).pathname.slice(base.length))) }),
  );
  await openHostFixturePage(page, host, fixture(), bridgeElement);
  await page.getByRole('dialog', { name: 'Import a navigation log' }).waitFor();
  return page;
}

describe('importing a navigation log', () => {
  it('reads a six-hour log off the page thread, reviews it and saves every point as one track', async () => {
    const page = await openWizard();
    expect(facts.bytes).toBeGreaterThan(50e6);
    const before = await page.evaluate(() => {
      const { frames } = (window as unknown as FixtureWindow).__traceImport;
      frames.longestGapMs = 0;
      return frames.count;
    });
    const started = Date.now();
    await page.locator('input[type=file]').setInputFiles(logFile);
    await page.getByText('Reading navigation data…').waitFor();
    const name = page.getByRole('textbox', { name: 'Track name' });
    await name.waitFor({ timeout: 120_000 });
    const readMs = Date.now() - started;
    const { count, longestGapMs } = await page.evaluate(() => (window as unknown as FixtureWindow).__traceImport.frames);
    // Parsing on the page would hold a frame for the whole read (seconds); the worker leaves it drawing.
    expect(count - before).toBeGreaterThan(readMs / 1000);
    expect(longestGapMs).toBeLessThan(Math.max(1000, readMs / 2));

    expect(await name.inputValue()).toBe('dive-2019-03-04');
    const fact = (label: string) => page.locator('.coq-fait', { hasText: label }).locator('dd');
    expect(await fact('Points').textContent()).toBe('21,600');
    expect(await fact('Duration').textContent()).toBe('5:59:59');
    await page.getByText('This file logs more than one position source (ROV USBL, Ship GPS): using ROV USBL.').waitFor();
    expect(await page.getByText(/No (depth|heading) channel/).count()).toBe(0);

    await name.fill('Dive 12 (ship log)');
    await name.press('Enter');
    await page.getByRole('dialog', { name: 'Import a navigation log' }).waitFor({ state: 'detached', timeout: 60_000 });
    expect(await page.getByTestId('saved').textContent()).toBe('Dive 12 (ship log): 21600 points');

    const traces = await page.evaluate(async () => {
      const { listTraces, projectId } = (window as unknown as FixtureWindow).__traceImport;
      return (await listTraces(projectId)).map((t) => ({ name: t.name, vehicleId: t.vehicleId, videoPath: t.videoPath, count: t.points.length, first: t.points[0], last: t.points.at(-1) }));
    });
    const vehicleId = await page.evaluate(() => (window as unknown as FixtureWindow).__traceImport.vehicleId);
    expect(traces).toHaveLength(1);
    expect(traces[0]).toMatchObject({ name: 'Dive 12 (ship log)', vehicleId, videoPath: null, count: facts.positions });
    expect(traces[0].last!.timestamp - traces[0].first!.timestamp).toBe(facts.durationMs);
    expect(traces[0].first!.depth).toBeGreaterThan(1000);
  }, 240_000);
});
