// The memory ceiling of the page in Chromium: imports square GEBCO-format
// grids of growing size through the real module workers, keeps each mesh as
// the page would, and samples the resident memory of the renderer process
// (page and its workers share it) until an import fails or the page dies.
// The size cap is lifted for this measurement only.
// Run: node bench/terrain/chromium_ceiling.mjs [sizes...]
import { launchChromiumServer } from '../../tools/harness/chromium.mjs';
import { peakRss, startCeilingPage } from './ceiling_page.mjs';
import { announceBaseline } from '../lib/bench.mjs';

announceBaseline('none (the renderer\'s resident memory at growing sizes stands alone)');

const sizes = process.argv.slice(2).map(Number).filter(Boolean);
// A short look (BENCH_RUNS) imports the smallest only.
if (sizes.length === 0) sizes.push(...(process.env.BENCH_RUNS ? [2000] : [2000, 4000, 6000, 8000]));
const { url, close } = await startCeilingPage();
const { browser, pid: browserPid, close: closeBrowser } = await launchChromiumServer();
const mib = (b) => `${(b / 2 ** 20).toFixed(0)} MiB`;
for (const n of sizes) {
  const context = await browser.newContext();
  const page = await context.newPage();
  let crashed = false;
  page.on('crash', () => (crashed = true));
  await page.goto(url);
  await page.waitForFunction(() => window.ready === true);
  let peak = 0;
  const sampler = setInterval(() => (peak = Math.max(peak, peakRss(browserPid, '--type=renderer'))), 100);
  let outcome;
  try {
    const r = await page.evaluate((size) => window.importSquare(size), n);
    outcome = `${r.tiles} tiles in ${r.seconds.toFixed(1)} s`;
  } catch (error) {
    outcome = `failed: ${crashed ? 'the page crashed' : String(error.message ?? error).split('\n')[0]}`;
  }
  clearInterval(sampler);
  console.log(`Chromium ${n}x${n} (${((n * n) / 1e6).toFixed(0)} M nodes): ${outcome}; renderer peak RSS ${mib(peak)}`);
  await context.close().catch(() => {});
  if (outcome.startsWith('failed')) break;
}
await closeBrowser();
close();
