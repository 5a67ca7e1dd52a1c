// The page both ceiling measurements load: it imports one square GEBCO-format
// grid through the real module workers and keeps the mesh. With ?n=<size> it
// runs by itself and posts its outcome to a WebKit message handler "bench".
import { mkdtempSync, readFileSync, readdirSync, rmSync, writeFileSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { buildPage } from '../../tools/harness/libraryBuild.mjs';
import { serveStatic } from '../../tools/harness/staticServer.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const root = path.resolve(here, '../..');

export async function startCeilingPage() {
  const dir = mkdtempSync(path.join(os.tmpdir(), 'velmora-terrain-ceiling-'));
  process.on('exit', () => rmSync(dir, { recursive: true, force: true }));
  writeFileSync(path.join(dir, 'index.html'), '<!doctype html><script type="module" src="./entry.ts"></script>');
  writeFileSync(
    path.join(dir, 'entry.ts'),
    `import { runImportWorker, encodeGebcoGridFile } from ${JSON.stringify(path.join(root, 'web/terrain/index.ts'))};
     window.importSquare = async (n) => {
       const elevations = new Float32Array(n * n);
       for (let r = 0; r < n; r++) for (let c = 0; c < n; c++) elevations[r * n + c] = -1000 + 200 * Math.sin(c / 50) * Math.cos(r / 70);
       const step = 1 / 2400;
       const file = encodeGebcoGridFile({
         bounds: { lonMin: 5, lonMax: 5 + (n - 1) * step, latMin: 43, latMax: 43 + (n - 1) * step }, gridWidth: n, gridHeight: n, elevations,
         elevationRange: { min: -1200, max: -800 },
         metadata: { source: 'GEBCO', datasetVersion: 'x', resolutionArcsec: 1.5, downloadedAtMs: 0, sourceUrl: 'u', attribution: 'a', disclaimer: 'd' },
       });
       const started = performance.now();
       const result = await runImportWorker({ type: 'import', format: 'gebco', sourceFileName: 'g.gebco', buffer: file.buffer }).result;
       window.kept = result;
       return { seconds: (performance.now() - started) / 1000, tiles: result.mesh.chunks.length };
     };
     const n = Number(new URLSearchParams(location.search).get('n'));
     const post = (text) => window.webkit?.messageHandlers?.bench?.postMessage(text);
     if (n) window.importSquare(n).then((r) => post('end: ' + r.tiles + ' tiles in ' + r.seconds.toFixed(1) + ' s'), (e) => post('end: failed: ' + e.message));
     window.ready = true;`,
  );
  await buildPage({
    root: dir,
    outDir: path.join(dir, 'dist'),
    alias: [{ find: /^(\.\.?\/)+gridSizeCap$/, replacement: path.join(here, 'uncapped_size.ts') }],
  });
  const { url, close } = await serveStatic(path.join(dir, 'dist'));
  return { url, close };
}

/** Largest resident memory among the descendants of pid whose command line contains marker. */
export function peakRss(pid, marker) {
  const children = new Map();
  for (const entry of readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const stat = readFileSync(`/proc/${entry}/stat`, 'utf8');
      const ppid = Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]);
      if (!children.has(ppid)) children.set(ppid, []);
      children.get(ppid).push(Number(entry));
    } catch {
      // gone meanwhile
    }
  }
  let max = 0;
  const walk = (p) => {
    for (const c of children.get(p) ?? []) {
      try {
        if (readFileSync(`/proc/${c}/cmdline`, 'utf8').includes(marker)) {
          const rss = /VmRSS:\s+(\d+)/.exec(readFileSync(`/proc/${c}/status`, 'utf8'));
          if (rss) max = Math.max(max, Number(rss[1]) * 1024);
        }
      } catch {
        // gone meanwhile
      }
      walk(c);
    }
  };
  walk(pid);
  return max;
}
