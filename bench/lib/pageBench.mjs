// What the page benches share: a page Vite builds into a scratch folder, served on loopback, and
// Chromium drawing with SwiftShader.
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { launchChromium as launchHarnessChromium, UNTHROTTLED } from '../../tools/harness/chromium.mjs';
import { buildPage } from '../../tools/harness/libraryBuild.mjs';
import { serveStatic } from '../../tools/harness/staticServer.mjs';

const repo = path.resolve(import.meta.dirname, '../..');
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
  await buildPage({ root: dir, outDir: path.join(dir, 'dist'), vite });
  const { server, url } = await serveStatic(path.join(dir, 'dist'), { mounts: resources ? { '/resources/': path.join(repo, 'resources') } : {}, isolated });
  return { dir, server, url };
}

// The harness's flags already draw with SwiftShader; kept so callers may still name it.
export const SWIFTSHADER = [];
export { UNTHROTTLED };

export function launchChromium(args = SWIFTSHADER) {
  return launchHarnessChromium({ args });
}
