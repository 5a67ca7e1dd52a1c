// What the page benches share: a page Vite builds into a scratch folder, served on loopback, and
// Chromium drawing with SwiftShader.
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { createServer } from 'node:http';
import os from 'node:os';
import path from 'node:path';
import { chromium } from 'playwright-core';
import { build } from 'vite';

const repo = path.resolve(import.meta.dirname, '../..');
const TYPES = {
  '.html': 'text/html',
  '.js': 'text/javascript',
  '.css': 'text/css',
  '.woff2': 'font/woff2',
  '.png': 'image/png',
  '.glb': 'model/gltf-binary',
  '.wasm': 'application/wasm',
  '.json': 'application/json',
};

/** A full-window page whose scene mounts in #vue; `body` and `style` add to it. */
export function scenePageHtml(entry, { body = '', style = '' } = {}) {
  return `<!doctype html><style>html,body{margin:0;height:100%;background:#000}#vue{position:relative;width:100%;height:100%}${style}</style><div id="vue"></div>${body}<script type="module" src="${entry}"></script>`;
}

/**
 * Builds `html` (its script named by absolute path) with Vite and serves the result on a free
 * loopback port until the process ends. `vite` adds to the build's options; with `resources`,
 * /resources/ is served from the repository's folder of that name (the built-in models). With
 * `isolated`, the page is cross-origin isolated, so its clock reads 5 µs steps instead of 100 µs
 * (a frame of 2–3 ms is otherwise read to within 3–5 %).
 */
export async function servePageBench(name, html, { vite = {}, resources = false, isolated = false } = {}) {
  const dir = mkdtempSync(path.join(os.tmpdir(), `velmora-${name}-`));
  process.on('exit', () => rmSync(dir, { recursive: true, force: true }));
  writeFileSync(path.join(dir, 'index.html'), html);
  await build({ root: dir, configFile: false, logLevel: 'silent', ...vite, build: { outDir: path.join(dir, 'dist'), ...vite.build } });
  const server = createServer((req, res) => {
    const asked = new URL(req.url, 'http://x').pathname;
    const file =
      resources && asked.startsWith('/resources/')
        ? path.join(repo, path.normalize(asked).replace(/^(\.\.[/\\])+/, ''))
        : path.join(dir, 'dist', asked === '/' ? 'index.html' : asked);
    let body;
    try {
      body = readFileSync(file);
    } catch {
      res.writeHead(404).end();
      return;
    }
    const isolation = isolated ? { 'cross-origin-opener-policy': 'same-origin', 'cross-origin-embedder-policy': 'require-corp' } : {};
    res.writeHead(200, { 'content-type': TYPES[path.extname(file)] ?? 'application/octet-stream', ...isolation }).end(body);
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  return { dir, server, url: `http://127.0.0.1:${server.address().port}/` };
}

export const SWIFTSHADER = ['--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--no-first-run'];
/** Frames as fast as they can be drawn, not at the display's rate. */
export const UNTHROTTLED = ['--disable-frame-rate-limit', '--disable-gpu-vsync'];

export function launchChromium(args = SWIFTSHADER) {
  return chromium.launch({ executablePath: process.env.CHROMIUM_PATH ?? '/usr/bin/chromium', headless: true, args });
}
