// The home globe against a bare engine viewer drawing the same imagery, 500 pins with their label
// plates and 500 footprints, in Chromium (SwiftShader WebGL) at 1280 x 800: the CPU time of each
// frame's render and gl.finish during the same flight and drag, sides alternating, a fresh page
// each; then the globe's hover hit test per frame. Run: node bench/home/globe_vs_bare.mjs [runs]
import { execFileSync } from 'node:child_process';
import { startGlobeBenchPage } from './globe_bench_page.mjs';
import { globeRuns, printFigures, runPairs } from './globe_figures.mjs';
import { launchChromium } from '../../tools/harness/chromium.mjs';
import { announceBaseline } from '../lib/bench.mjs';

announceBaseline('a bare engine viewer drawing the same imagery, pins and footprints, in the same browser');

const RUNS = globeRuns();
const page = await startGlobeBenchPage();
const browser = await launchChromium();

async function once(side) {
  const context = await browser.newContext({ viewport: { width: 1280, height: 800 } });
  try {
    const tab = await context.newPage();
    tab.on('pageerror', (e) => console.error(`${side}: ${e.message}`));
    await tab.goto(`${page.url}?side=${side}${process.env.GLOBE_QUERY ?? ''}`);
    await tab.waitForFunction(() => window.__globeBench, null, { timeout: 180_000, polling: 500 });
    const result = await tab.evaluate(() => window.__globeBench);
    if (result.error) throw new Error(`${side}: ${result.error}`);
    return result;
  } finally {
    await context.close();
  }
}

try {
  const runs = await runPairs(RUNS, once);
  printFigures(`Chromium, SwiftShader, 1280 x 800, ${RUNS} runs per side in turn; load ${execFileSync('uptime').toString().trim()}`, runs);
} finally {
  await browser.close();
  page.close();
}
