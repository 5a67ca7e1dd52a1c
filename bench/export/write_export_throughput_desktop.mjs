// `write_export_file` of a 50 MB payload (MEGABYTES) from the desktop page (WebKitGTK under the
// harness's display) to disk: ms a write, and the median in MB/s of payload.
import { mkdirSync, readFileSync, statSync } from 'node:fs';
import { join } from 'node:path';
import { runDesktopJson } from '../../tools/harness/desktopHost.mjs';
import { appFolders, makeHome } from '../../tools/harness/environment.mjs';
import { benchRuns } from '../lib/args.mjs';
import { announceBaseline, reportSamples } from '../lib/bench.mjs';
import { throughputLines } from './throughput.mjs';

announceBaseline('none: ms a write and MB/s of payload stand alone');

const runs = benchRuns(process.env.RUNS, 5);
const size = Number(process.env.MEGABYTES ?? 50) * 1e6;
const { home, remove } = makeHome('velmora3-export-desktop-');
try {
  // The program writes only inside its data folder (or what a dialog picked).
  const target = join(appFolders(home).data, 'export.bin');
  mkdirSync(appFolders(home).data, { recursive: true });
  const probe = readFileSync(join(import.meta.dirname, 'export_probe.js'), 'utf8');
  const script = `${probe}; exportThroughput(${size}, ${JSON.stringify(target)}, ${runs})
    .then((totals) => totals, (error) => ({ error: String(error) }))
    .then((out) => window.__VELMORA_IPC__.invoke('test_log', { text: JSON.stringify(out) }))
    .then(() => window.__VELMORA_IPC__.invoke('test_exit'))`;
  const totals = await runDesktopJson({ home, script, timeout: 300_000 });
  const written = statSync(target).size;
  if (written !== size) throw new Error(`the written file has ${written} bytes, not ${size}`);
  const [result] = reportSamples({ bench: 'export writes, desktop', figures: [{ figure: `write_export_file ${size / 1e6} MB`, samples: { write_export_file: totals } }] });
  for (const line of throughputLines(result, size)) console.log(line);
} finally {
  remove();
}
