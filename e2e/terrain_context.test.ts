import { spawn, type ChildProcess } from 'node:child_process';
import { existsSync, mkdirSync, readdirSync, readFileSync, statSync } from 'node:fs';
import { mkdtemp, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { createInterface } from 'node:readline';
import { fileURLToPath } from 'node:url';
import type { Browser, Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { artifactsDir, launchBrowser, pagesPerTest } from './harness/browser';
import { buildFixturePage, openFixturePage, removeFixturePage, type FixturePage } from './harness/fixturePages';
import { startHost, type RunningHost } from './harness/host';

const repo = fileURLToPath(new URL('..', import.meta.url));
let host: RunningHost;
let browser: Browser;
let fixture: FixturePage;
let standIn: ChildProcess;
let bridgeElement: string;
let work: string;
const requestLog = () => path.join(work, 'requests.jsonl');

interface Window {
  mode: string;
  rows: [number, number];
  columns: [number, number];
}
const windows = (): Window[] =>
  existsSync(requestLog()) ? readFileSync(requestLog(), 'utf8').trim().split('\n').filter(Boolean).map((l) => JSON.parse(l) as Window) : [];

async function startStandIn(): Promise<{ port: number; caBundle: string; datasetPath: string }> {
  standIn = spawn('python3', [path.join(repo, 'tests/peers/gebco/gebco_standin.py'), '--cert-dir', path.join(work, 'certs'), '--request-log', requestLog()], {
    stdio: ['ignore', 'pipe', 'inherit'],
  });
  const lines = createInterface({ input: standIn.stdout! });
  const first = await new Promise<string>((resolve, reject) => {
    lines.once('line', resolve);
    standIn.once('exit', (code) => reject(new Error(`the GEBCO stand-in stopped (${code})`)));
  });
  return JSON.parse(first);
}

beforeAll(async () => {
  work = await mkdtemp(path.join(tmpdir(), 'velmora3-context-'));
  const [peer, built] = await Promise.all([startStandIn(), buildFixturePage('/__terrain-context/', 'terrain/fixture/contextFixture.html')]);
  fixture = built;
  host = await startHost({
    env: {
      VELMORA3_GEBCO_DATASET_URL: `https://127.0.0.1:${peer.port}${peer.datasetPath}`,
      VELMORA3_EXTRA_CA_BUNDLE: peer.caBundle,
    },
  });
  const main = await (await fetch(host.urls.main)).text();
  bridgeElement = /<script>window\.__VELMORA_TRANSPORT__[\s\S]*?<\/script>/.exec(main)?.[0] ?? '';
  expect(bridgeElement).not.toBe('');
  browser = await launchBrowser();
}, 180_000);

afterAll(async () => {
  await browser?.close();
  await host?.stop();
  standIn?.kill();
  await removeFixturePage(fixture);
  if (work) await rm(work, { recursive: true, force: true });
});

const openPage = pagesPerTest(() => browser);
type Fixture = { errors: string[]; triangles(): number; measures(): string[]; frame(d: number): void; setTheme(t: string): void };

async function openContext(): Promise<Page> {
  const page = await openPage('context', host.urls.main);
  // A routed page counts as coming from outside the machine; the bridge's loopback socket needs leave.
  await page.context().grantPermissions(['local-network-access']);
  // The host puts its bridge into the pages it serves; the routed page gets the same element.
  await openFixturePage(page, new URL(host.urls.main).origin, fixture, (html) => html.replace(/<head>/i, `<head>${bridgeElement}`));
  await page.waitForFunction(() => 'contextFixture' in window);
  await page.getByRole('status').waitFor();
  return page;
}

const status = (page: Page) => page.getByRole('status');
const fx = <T>(page: Page, run: (f: Fixture) => T) =>
  page.evaluate((source) => new Function('f', `return (${source})(f)`)((window as unknown as { contextFixture: Fixture }).contextFixture), run.toString()) as Promise<T>;

async function typeMargin(page: Page, km: number) {
  const field = page.getByLabel('Margin in kilometres');
  await field.fill(String(km));
  await field.press('Enter');
}

/** The margin of the cached copy on disk once both of its files are whole, else null. */
function storedMarginKm(): number | null {
  const meta = readdirSync(host.home, { recursive: true, encoding: 'utf8' }).find((f) => f.endsWith(path.join('contexte-e2e', 'gebco', 'metadata.json')));
  if (!meta) return null;
  try {
    const m = JSON.parse(readFileSync(path.join(host.home, meta), 'utf8')) as { marginKm: number; gridWidth: number; gridHeight: number };
    const bytes = statSync(path.join(host.home, path.dirname(meta), 'elevation.bin')).size;
    return bytes === m.gridWidth * m.gridHeight * 4 ? m.marginKm : null;
  } catch {
    return null;
  }
}

const span = (w: Window) => [w.rows[1] - w.rows[0], w.columns[1] - w.columns[0]];

describe('the surrounding seabed against the GEBCO stand-in', () => {
  it('waits for Load, then draws the fetched surface around the survey and times the steps', async () => {
    const page = await openContext();
    await expect.poll(() => status(page).textContent()).toContain('Not loaded');
    expect(windows()).toHaveLength(0);

    await page.getByRole('button', { name: 'Load' }).click();
    await expect.poll(() => status(page).textContent(), { timeout: 30_000 }).toContain('Loaded · cached');
    expect(windows()).toHaveLength(1);
    expect(windows()[0].mode).toBe('normal');
    expect(await fx(page, (f) => f.triangles())).toBeGreaterThan(1000);
    expect(await fx(page, (f) => f.errors)).toEqual([]);
    const measures = await fx(page, (f) => f.measures());
    for (const name of ['contexte · cache', 'contexte · telechargement', 'contexte · fondu', 'contexte · maillage', 'contexte · scene']) {
      expect(measures).toContain(name);
    }

    mkdirSync(artifactsDir, { recursive: true });
    for (const theme of ['dark', 'light', 'gris'] as const) {
      await fx(page, new Function('f', `f.setTheme('${theme}')`) as (f: Fixture) => void);
      await page.waitForFunction((t) => document.documentElement.dataset.theme === t, theme);
      await page.waitForFunction(() => !document.documentElement.classList.contains('theme-en-transition'));
      await page.screenshot({ path: path.join(artifactsDir, `terrain-context-${theme}.png`) });
    }
  });

  it('starts from the cache, offers Apply for a typed margin, and Apply fetches the wider window', async () => {
    const page = await openContext();
    await expect.poll(() => status(page).textContent(), { timeout: 30_000 }).toContain('Loaded · cached');
    expect(windows()).toHaveLength(1);
    await typeMargin(page, 35);
    await page.getByRole('button', { name: 'Apply' }).waitFor();
    expect(windows()).toHaveLength(1);

    await page.getByRole('button', { name: 'Apply' }).click();
    await expect.poll(() => windows().length, { timeout: 30_000 }).toBe(2);
    await expect.poll(() => page.getByRole('button', { name: 'Apply' }).count()).toBe(0);
    // The wider window is stored before the page goes: the next opening starts from it.
    await expect.poll(storedMarginKm, { timeout: 30_000 }).toBe(35);
    const [first, wider] = windows();
    expect(span(wider)[0]).toBeGreaterThan(span(first)[0]);
    expect(span(wider)[1]).toBeGreaterThan(span(first)[1]);
    await page.getByRole('button', { name: 'Data' }).click();
    await expect.poll(() => page.getByText('35 km').count()).toBe(1);
  });

  it('ends an oversized margin in error with the native text', async () => {
    const page = await openContext();
    await expect.poll(() => status(page).textContent(), { timeout: 30_000 }).toContain('Loaded · cached');
    await typeMargin(page, 200);
    await page.getByRole('button', { name: 'Apply' }).click();
    await expect.poll(() => status(page).textContent(), { timeout: 30_000 }).toMatch(/^Could not load — .*Reduce the context margin\.Retry$/);
    await page.screenshot({ path: path.join(artifactsDir, 'terrain-context-error.png') });
  });
});
