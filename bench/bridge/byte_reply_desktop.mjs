// The same figures in the desktop window (WebKitGTK under the harness's display): a 64 MB file
// through plugin:fs|read_file against fetch().arrayBuffer() from a loopback static server, and a
// 124 MB text through read_text_file against fetch().text(); the page alternates the sides.
import { appFolders, makeHome } from '../../tools/harness/environment.mjs';
import { runDesktopJson } from '../../tools/harness/desktopHost.mjs';
import { sideOrder } from '../lib/alternate.mjs';
import { benchRuns } from '../lib/args.mjs';
import { announceBaseline, reportSamples } from '../lib/bench.mjs';
import { serveByteFiles, writeByteFiles } from './byteFiles.mjs';

announceBaseline('fetch() of the same bytes and text from a loopback static server');

const RUNS = benchRuns(process.env.RUNS, 7);
const { home, remove } = makeHome('velmora3-bytes-desktop-');
const files = writeByteFiles(appFolders(home).data);
const server = await serveByteFiles(appFolders(home).data);

// Runs in the page: the samples of every side, as one JSON line.
const probe = `(async () => {
  const ipc = window.__VELMORA_IPC__;
  const sideOrder = ${sideOrder};
  const time = async (body) => { const start = performance.now(); await body(); return performance.now() - start; };
  const calls = {
    read_file: () => ipc.invoke('plugin:fs|read_file', { path: ${JSON.stringify(files.raster)} }),
    fetch: () => fetch('${server.url}raster.tif', { cache: 'no-store' }).then((r) => r.arrayBuffer()),
    read_text_file: () => ipc.invoke('plugin:fs|read_text_file', { path: ${JSON.stringify(files.text)} }),
    fetch_text: () => fetch('${server.url}survey.xyz', { cache: 'no-store' }).then((r) => r.text()),
  };
  const out = {};
  try {
    for (const pair of [['read_file', 'fetch'], ['read_text_file', 'fetch_text']]) {
      for (const name of pair) { await calls[name](); out[name] = []; }
      for (let run = 0; run < ${RUNS}; run++) for (const name of sideOrder(pair, run)) out[name].push(await time(calls[name]));
    }
  } catch (error) {
    out.error = String(error);
  }
  await ipc.invoke('test_log', { text: JSON.stringify(out) });
  await ipc.invoke('test_exit');
})();`;

try {
  const result = await runDesktopJson({ home, script: probe });
  const figure = (name, ours, base) => ({
    figure: name,
    baseline: 'fetch, loopback server',
    samples: { [`plugin:fs|${ours}`]: result[ours], 'fetch, loopback server': result[base] },
  });
  reportSamples({
    bench: 'byte replies, desktop',
    figures: [figure(`64 MB file (${files.sizes.raster} bytes)`, 'read_file', 'fetch'), figure(`124 MB text (${files.sizes.text} bytes)`, 'read_text_file', 'fetch_text')],
  });
} finally {
  await server.close();
  remove();
}
