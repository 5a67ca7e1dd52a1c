// Builds the globe frame bench page and serves it on loopback with what the host would give it:
// the engine's files under /cesium/ and the GEBCO map tiles of the local WMS stand-in, fetched
// for both sides by the server (the host's part) from the same stand-in.
import { spawn } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { get } from 'node:https';
import os from 'node:os';
import path from 'node:path';
import { buildPage } from '../../tools/harness/libraryBuild.mjs';
import { serveStatic } from '../../tools/harness/staticServer.mjs';

const root = path.resolve(import.meta.dirname, '../..');
const cesiumBuild = path.join(root, 'node_modules/cesium/Build/Cesium');

// The page's `invoke` of the host, for the one command the globe calls: the tile comes from the
// server as the host would fetch it, as an array of bytes.
const IPC_SHIM = `window.CESIUM_BASE_URL = '/cesium/';
window.__VELMORA_IPC__ = {
  async invoke(command, a) {
    if (command !== 'gebco_map_tile') throw 'Unknown command: ' + command;
    const query = 'SERVICE=WMS&VERSION=1.1.1&REQUEST=GetMap&LAYERS=' + a.layer + '&STYLES=&SRS=EPSG:4326&BBOX=' +
      [a.lonMin, a.latMin, a.lonMax, a.latMax].join(',') + '&WIDTH=' + a.size + '&HEIGHT=' + a.size + '&FORMAT=image/png&TRANSPARENT=TRUE';
    const reply = await fetch('/mapserv?' + query);
    if (!reply.ok) throw 'HTTP ' + reply.status;
    return Array.from(new Uint8Array(await reply.arrayBuffer()));
  },
  listen: async () => () => {},
};`;

function startWms(dir) {
  const child = spawn('/usr/bin/python3', [path.join(root, 'tests/peers/gebco_wms/wms_standin.py'), '--cert-dir', dir], {
    stdio: ['ignore', 'pipe', 'inherit'],
  });
  return new Promise((resolve, reject) => {
    let text = '';
    child.stdout.on('data', (chunk) => {
      text += chunk;
      if (!text.includes('\n')) return;
      const ready = JSON.parse(text.split('\n')[0]);
      resolve({ port: ready.port, ca: readFileSync(ready.caBundle), stop: () => child.kill('SIGTERM') });
    });
    child.on('exit', (code) => reject(new Error(`the WMS stand-in ended with ${code}`)));
  });
}

function forwardToWms(wms, query, res) {
  get({ host: '127.0.0.1', port: wms.port, path: `/mapserv?${query}`, ca: wms.ca, servername: '127.0.0.1' }, (reply) => {
    const chunks = [];
    reply.on('data', (c) => chunks.push(c));
    reply.on('end', () => res.writeHead(reply.statusCode ?? 502, { 'content-type': reply.headers['content-type'] ?? 'image/png' }).end(Buffer.concat(chunks)));
  }).on('error', () => res.writeHead(502).end());
}

/** Serves the page until `close`; the page is `${url}?side=globe` or `?side=bare`. */
export async function startGlobeBenchPage() {
  const dir = mkdtempSync(path.join(os.tmpdir(), 'velmora-globe-bench-'));
  const wms = await startWms(path.join(dir, 'wms'));
  writeFileSync(
    path.join(dir, 'index.html'),
    `<!doctype html><meta charset="utf-8"><style>html,body{margin:0;height:100%;overflow:hidden}
#frame{position:absolute;inset:0}</style><div id="frame" class="home-globe"></div>
<script>${IPC_SHIM}</script><script type="module" src="${path.join(import.meta.dirname, 'globe_bench_entry.ts')}"></script>`,
  );
  await buildPage({ root: dir, outDir: path.join(dir, 'dist'), vite: { build: { minify: process.env.GLOBE_BENCH_MINIFY !== '0' } } });
  const server = await serveStatic(path.join(dir, 'dist'), {
    mounts: { '/cesium/': cesiumBuild },
    routes: { '/mapserv': (_req, res, address) => forwardToWms(wms, address.search.slice(1), res) },
  });
  const url = server.url;
  return {
    url,
    close() {
      server.close();
      wms.stop();
      rmSync(dir, { recursive: true, force: true });
    },
  };
}
