// The same ceiling in the desktop web view: WebKitGTK under the harness's display, one fresh
// view per size, sampling the resident memory of its WebKitWebProcess.
// Builds its small viewer into build-h14 (g++, webkit2gtk-4.1).
// Run: node bench/terrain/webkit_ceiling.mjs [sizes...]
import { mkdirSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { buildWebkitViewer, openInWebkit, stopWebkitDisplay } from '../lib/webkitView.mjs';
import { peakRss, startCeilingPage } from './ceiling_page.mjs';
import { announceBaseline } from '../lib/bench.mjs';

announceBaseline('none (the web process\'s resident memory at growing sizes stands alone)');

const here = path.dirname(fileURLToPath(import.meta.url));
const out = path.resolve(here, '../../build-h14');
mkdirSync(out, { recursive: true });
const viewer = buildWebkitViewer(out);

const sizes = process.argv.slice(2).map(Number).filter(Boolean);
if (sizes.length === 0) sizes.push(2000, 4000, 6000, 8000);
const { url, close } = await startCeilingPage();
const mib = (b) => `${(b / 2 ** 20).toFixed(0)} MiB`;
for (const n of sizes) {
  let peak = 0;
  const text = await openInWebkit(viewer, `${url}?n=${n}`, {
    watch: (child) => {
      const sampler = setInterval(() => (peak = Math.max(peak, peakRss(child.pid, 'WebKitWebProcess'))), 100);
      return () => clearInterval(sampler);
    },
  });
  const outcome = (text.split('\n').find((l) => l.startsWith('end')) ?? 'end: no answer').slice(5);
  console.log(`WebKitGTK ${n}x${n} (${((n * n) / 1e6).toFixed(0)} M nodes): ${outcome}; web process peak RSS ${mib(peak)}`);
  if (!outcome.includes('tiles')) break;
}
close();
await stopWebkitDisplay();
