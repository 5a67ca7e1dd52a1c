// `write_export_file` of a 50 MB payload (MEGABYTES) from the page to disk through the bridge,
// serve mode, beside a plain node write of the same bytes; ms a write, sides alternating, and the
// medians in MB/s of payload.
import { mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { performance } from 'node:perf_hooks';
import { launchChromium } from '../../tools/harness/chromium.mjs';
import { appFolders } from '../../tools/harness/environment.mjs';
import { startHost } from '../../tools/harness/host.mjs';
import { runBench } from '../lib/bench.mjs';
import { throughputLines } from './throughput.mjs';

const size = Number(process.env.MEGABYTES ?? 50) * 1e6;
const host = await startHost();
const browser = await launchChromium();
try {
  const page = await browser.newPage();
  await page.goto(host.urls.main);
  // The program writes only inside its data folder (or what a dialog picked).
  const dataDir = appFolders(host.home).data;
  mkdirSync(dataDir, { recursive: true });
  const target = join(dataDir, 'export.bin');
  await page.evaluate(`${readFileSync(join(import.meta.dirname, 'export_probe.js'), 'utf8')}; window.exportOnce = exportOnce; exportBytes(${size})`);
  await page.evaluate((file) => window.exportOnce(file), target);
  const written = readFileSync(target);
  if (written.length !== size) throw new Error(`the written file has ${written.length} bytes, not ${size}`);
  const [result] = await runBench({
    bench: 'export writes, serve',
    runs: 5,
    figures: [{
      figure: `write_export_file ${size / 1e6} MB`,
      baseline: 'plain node write',
      warmup: 1,
      sides: [
        { name: 'write_export_file', run: () => page.evaluate((file) => window.exportOnce(file), target) },
        {
          name: 'plain node write',
          run: () => {
            const start = performance.now();
            writeFileSync(join(host.home, 'plain.bin'), written);
            return performance.now() - start;
          },
        },
      ],
    }],
  });
  for (const line of throughputLines(result, size)) console.log(line);
} finally {
  await browser.close();
  await host.stop();
}
