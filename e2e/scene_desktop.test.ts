import { spawn, spawnSync } from 'node:child_process';
import { mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { afterAll, beforeAll, expect, it } from 'vitest';
import { artifactsDir } from './harness/browser';
import { buildFixturePage, removeFixturePage, type FixturePage } from './harness/fixturePages';
import { decodePng, type Image } from './harness/png';
import { startDisplay } from '../tools/harness/display.mjs';
import { serveStatic } from '../tools/harness/staticServer.mjs';

// The scene fixture in the desktop web view (WebKitGTK under the harness's display), through the
// small viewer of the terrain benchmarks, which prints what the page posts.

const repo = fileURLToPath(new URL('..', import.meta.url));

// Runs in the page once the fixture is up; posts "end" and its findings.
const PROBE = `<script type="module">
const post = (text) => window.webkit.messageHandlers.bench.postMessage(text);
const frame = () => new Promise((resolve) => requestAnimationFrame(resolve));
const base64 = (bytes) => { let s = ''; for (const b of bytes) s += String.fromCharCode(b); return btoa(s); };
try {
  while (!window.sceneFixture?.mounted.some((e) => !e.manager.fermee)) await frame();
  const f = window.sceneFixture;
  f.idleWait('page');
  f.setTheme('dark');
  await f.captureLogoLoaded;
  f.addMarker();
  const m = f.live();
  const drawnBefore = m.renderer.info.render.frame;
  await f.nextFrames(20);
  const drawn = m.renderer.info.render.frame - drawnBefore;
  const thumbnail = base64(await m.captureThumbnail());
  const full = base64(await m.captureFullFrame(['Desktop check']));
  post('end ' + JSON.stringify({ drawn, thumbnail, full, shaderErrors: f.shaderErrors }));
} catch (error) {
  post('end ' + JSON.stringify({ error: String(error && error.message || error) }));
}
</script>`;

let fixture: FixturePage;
let server: Awaited<ReturnType<typeof serveStatic>> | undefined;
let screen: Awaited<ReturnType<typeof startDisplay>> | undefined;
let viewerDir: string;

beforeAll(async () => {
  fixture = await buildFixturePage('/', 'scene/fixture/sceneFixture.html');
  // The fixture's page with the probe before its end.
  const page = '/scene/fixture/sceneFixture.html';
  server = await serveStatic(fixture.dir, {
    routes: {
      [page]: (_request, response) =>
        response.writeHead(200, { 'content-type': 'text/html' }).end(readFileSync(path.join(fixture.dir, page), 'utf8').replace('</body>', `${PROBE}</body>`)),
    },
  });
  screen = await startDisplay();
  viewerDir = mkdtempSync(path.join(tmpdir(), 'velmora3-webkit-viewer-'));
  const flags = spawnSync('pkg-config', ['--cflags', '--libs', 'webkit2gtk-4.1', 'gtk+-3.0'], { encoding: 'utf8' }).stdout.trim().split(/\s+/);
  const built = spawnSync('g++', ['-O1', '-o', path.join(viewerDir, 'webkit_page'), path.join(repo, 'bench/terrain/webkit_page.cpp'), ...flags], {
    encoding: 'utf8',
  });
  if (built.status !== 0) throw new Error(`Building the WebKit viewer failed: ${built.stderr}`);
}, 180_000);

afterAll(async () => {
  await server?.close();
  await screen?.stop();
  await removeFixturePage(fixture);
  if (viewerDir) rmSync(viewerDir, { recursive: true, force: true });
});

function runViewer(url: string): Promise<string> {
  const child = spawn(path.join(viewerDir, 'webkit_page'), [url], {
    stdio: ['ignore', 'pipe', 'ignore'],
    env: { ...process.env, DISPLAY: screen!.display },
  });
  let text = '';
  child.stdout.on('data', (chunk) => (text += chunk));
  return new Promise((resolve, reject) => {
    const timer = setTimeout(() => {
      child.kill('SIGTERM');
      reject(new Error('The WebKit viewer gave no answer'));
    }, 50_000);
    child.on('exit', () => {
      clearTimeout(timer);
      resolve(text.split('\n').find((line) => line.startsWith('end')) ?? 'end {"error":"no answer"}');
    });
  });
}

const near = (p: number[], want: number[], tolerance: number) => want.every((c, i) => Math.abs(p[i] - c) <= tolerance);
function count(image: Image, test: (p: number[]) => boolean): number {
  let n = 0;
  for (let y = 0; y < image.height; y++) for (let x = 0; x < image.width; x++) if (test(image.pixel(x, y))) n++;
  return n;
}

it('draws in WebKitGTK and takes a thumbnail and a captioned frame that are not blank', async () => {
  const answer = JSON.parse((await runViewer(`${server!.url}scene/fixture/sceneFixture.html`)).slice(4));
  expect(answer.error).toBeUndefined();
  expect(answer.shaderErrors).toEqual([]);
  expect(answer.drawn).toBeGreaterThanOrEqual(10);

  const thumbnail = decodePng(Buffer.from(answer.thumbnail, 'base64'));
  expect(thumbnail.width).toBeGreaterThan(0);
  expect(near(thumbnail.pixel(2, 2), [0x0b, 0x0d, 0x11], 3)).toBe(true);
  expect(count(thumbnail, (p) => near(p, [255, 0, 0], 10))).toBeGreaterThan(4);

  mkdirSync(artifactsDir, { recursive: true });
  writeFileSync(path.join(artifactsDir, 'scene-webkit-frame.png'), Buffer.from(answer.full, 'base64'));
  const full = decodePng(Buffer.from(answer.full, 'base64'));
  expect(full.width / full.height).toBeCloseTo(16 / 9, 2);
  const orange = (p: number[]) => p[0] > 220 && p[1] > 80 && p[1] < 130 && p[2] < 60;
  expect(count(full, orange)).toBeGreaterThan(50);
  expect(count(full, (p) => near(p, [0xf2, 0xf2, 0xf5], 24))).toBeGreaterThan(50);
}, 180_000);
