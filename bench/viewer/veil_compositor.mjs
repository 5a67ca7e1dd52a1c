// What an endless animation on the opening's veil costs the GPU process under SwiftShader: a page
// with the veil's layout (title bar, stage bar and dock over a tinted veil, the progress card with
// its 14 px spinner and sweeping bar), held still, animated smoothly, or stepped, with the window's
// glass blurred or not; the GPU process's CPU time over a few seconds of each, the variants
// alternating. `ROUNDS` (default 3), `HOLD_MS` (default 4000).
import { pidsMatching, processesCpuMs } from '../lib/processCpu.mjs';
import { veilCardHtml, veilCardStyle, veilMotion as motion } from './veilCard.mjs';
import { launchChromium } from '../../tools/harness/chromium.mjs';
import { sideOrder } from '../lib/alternate.mjs';
import { benchRuns } from '../lib/args.mjs';
import { spread } from '../lib/report.mjs';
import { announceBaseline } from '../lib/bench.mjs';

announceBaseline('the veil\'s page held still, alternating with its animated variants');

const ROUNDS = benchRuns(process.env.ROUNDS, 3);
const HOLD_MS = Number(process.env.HOLD_MS ?? 4000);

const page = (css, blur) => `<!doctype html><style>
body{margin:0;width:1280px;height:800px;background:#a8a8ac;font:13px sans-serif}
.glass{position:absolute;background:rgba(240,240,240,.8);border-radius:12px;${blur ? 'backdrop-filter:blur(20px);' : ''}}
.veil{position:absolute;inset:40px 0 0 0;background:rgba(120,120,125,.35)}
${veilCardStyle}
${css}</style>
<div class="veil"></div>
<div class="glass" style="left:0;top:0;width:1280px;height:40px"></div>
<div class="glass" style="left:370px;top:52px;width:540px;height:44px"></div>
<div class="glass" style="left:524px;top:732px;width:232px;height:56px"></div>
${veilCardHtml}`;

// this browser's GPU process is the one that was not there before it
const others = new Set(pidsMatching('type=gpu-process'));
const browser = await launchChromium({ args: ['--no-first-run', '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--ignore-gpu-blocklist'] });
const tab = await browser.newPage({ viewport: { width: 1280, height: 800 } });
await tab.setContent('<!doctype html>');
const gpu = pidsMatching('type=gpu-process').filter((pid) => !others.has(pid));
if (gpu.length !== 1) throw new Error(`expected one new GPU process, found ${gpu.length}`);
const readings = new Map();
for (let round = 0; round < ROUNDS; round++) {
  for (const blur of sideOrder([false, true], round)) {
    const names = Object.keys(motion);
    for (const name of sideOrder(names, round)) {
      await tab.setContent(page(motion[name], blur));
      await tab.waitForTimeout(1000);
      const before = processesCpuMs(gpu);
      const from = performance.now();
      await tab.waitForTimeout(HOLD_MS);
      const used = processesCpuMs(gpu) - before;
      const key = `${name}, glass ${blur ? 'blurred' : 'unblurred'}`;
      readings.set(key, [...(readings.get(key) ?? []), used / ((performance.now() - from) / 1000)]);
    }
  }
}
await browser.close();

const stats = (xs) => spread(xs, 0);
console.log(`GPU process CPU time, ms per second (min / median / max of ${ROUNDS} rounds, ${HOLD_MS} ms each):`);
for (const [key, xs] of readings) console.log(`  ${key}: ${stats(xs)}`);
