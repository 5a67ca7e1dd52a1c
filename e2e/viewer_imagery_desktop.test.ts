import { spawn, spawnSync } from 'node:child_process';
import { mkdirSync, readFileSync } from 'node:fs';
import path from 'node:path';
import type { Browser } from 'playwright-core';
import { afterAll, beforeAll, expect, it } from 'vitest';
import { homeLayout, makeHome } from '../tools/harness/environment.mjs';
import { hostBinary, startHost } from '../tools/harness/host.mjs';
import { startDisplay } from '../tools/harness/display.mjs';
import { buildImageryModule, drapedColours, IMAGERY_PROJECT, loadImageryModule, seedImageryProject } from './fixtures/imagerySeed';
import { artifactsDir, launchBrowser } from './harness/browser';
import { decodePng } from './harness/png';
import { hostEnv } from '../tools/harness/environment.mjs';
import { lastLoggedJson } from './harness/pageLog';

// The same reopened project in the desktop window (WebKitGTK under Xvfb): its worker and the
// WebAssembly codec run there, and both mosaics show over the seabed.

const home = makeHome('velmora3-imagery-desktop-');
let browser: Browser;

beforeAll(async () => {
  const files = await buildImageryModule();
  // seeded through the serve mode on the same home, then opened by the desktop program
  const host = await startHost({ env: homeLayout(home.home) });
  browser = await launchBrowser();
  try {
    const page = await browser.newPage();
    await page.goto(host.urls.main);
    await loadImageryModule(page, files);
    await seedImageryProject(page);
    await page.close();
  } finally {
    await browser.close();
    await host.stop();
  }
}, 240_000);
afterAll(() => home.remove());

// Opens the project from its card, then reports the imagery failures it logged once both are in.
const SCRIPT = `(async () => {
  const ipc = window.__VELMORA_IPC__;
  const failures = [];
  const error = console.error.bind(console);
  console.error = (...args) => {
    const text = args.map((a) => (a instanceof Error ? a.message : String(a))).join(' ');
    if (text.startsWith('Failed to load imagery layer')) failures.push(text);
    error(...args);
  };
  const wait = (ms) => new Promise((r) => setTimeout(r, ms));
  try {
    let card = null;
    for (let i = 0; i < 600 && !card; i++) {
      card = [...document.querySelectorAll('.home-carte')].find((c) => c.textContent.includes(${JSON.stringify(IMAGERY_PROJECT)}));
      if (!card) await wait(50);
    }
    card.querySelector('.home-carte-corps').dispatchEvent(new MouseEvent('dblclick', { bubbles: true }));
    for (let i = 0; i < 1200 && performance.getEntriesByName('scene-first-terrain-frame').length === 0; i++) await wait(50);
    for (let i = 0; i < 600 && failures.length < 2; i++) await wait(50);
    await wait(4000);
    const marks = performance.getEntriesByType('mark').map((m) => m.name);
    await ipc.invoke('test_log', { text: JSON.stringify({ shown: marks.includes('scene-first-terrain-frame'), failures, marks, body: document.body.innerText.slice(0, 400) }) });
  } catch (e) {
    await ipc.invoke('test_log', { text: JSON.stringify({ error: String(e && e.message || e) }) });
  }
})()`;

it('drapes the previewed and the decoded mosaics in the desktop window', async () => {
  const screen = await startDisplay();
  const log = path.join(home.home, 'page.log');
  const child = spawn(hostBinary(), [], {
    env: { ...hostEnv(home.home), DISPLAY: screen.display, VELMORA3_TEST_LOG: log, VELMORA3_TEST_EVAL: SCRIPT },
    stdio: 'ignore',
  });
  try {
    let answer: { shown?: boolean; failures?: string[]; error?: string } | null = null;
    for (let i = 0; i < 1200 && !answer; i++) {
      await new Promise((r) => setTimeout(r, 100));
      answer = lastLoggedJson(log);
    }
    expect(answer, JSON.stringify(answer)).toMatchObject({ shown: true });
    expect(answer!.failures!.map((f) => f.split(':')[0]).sort()).toEqual([
      'Failed to load imagery layer "broken"',
      'Failed to load imagery layer "escaping"',
    ]);
    mkdirSync(artifactsDir, { recursive: true });
    const shot = path.join(artifactsDir, 'viewer-imagery-desktop.png');
    // A loaded machine may paint the window late; a blank capture would also be stored as a
    // one-bit PNG, so captures are written as 24-bit colour.
    let counts = { magenta: 0, yellow: 0 };
    for (let i = 0; i < 30 && Math.min(counts.magenta, counts.yellow) <= 500; i++) {
      if (i > 0) await new Promise((r) => setTimeout(r, 1000));
      const taken = spawnSync('import', ['-display', screen.display, '-window', 'root', `PNG24:${shot}`]);
      expect(taken.status).toBe(0);
      counts = drapedColours(decodePng(readFileSync(shot)));
    }
    expect(Math.min(counts.magenta, counts.yellow)).toBeGreaterThan(500);
  } finally {
    child.kill('SIGTERM');
    await new Promise((r) => child.once('exit', r));
    await screen.stop();
  }
}, 240_000);
