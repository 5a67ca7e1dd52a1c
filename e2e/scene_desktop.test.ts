import { spawn, spawnSync } from 'node:child_process';
import type { IncomingMessage, ServerResponse } from 'node:http';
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
const probe = (body: string) => `<script type="module">
const post = (text) => window.webkit.messageHandlers.bench.postMessage(text);
const frame = () => new Promise((resolve) => requestAnimationFrame(resolve));
const base64 = (bytes) => { let s = ''; for (const b of bytes) s += String.fromCharCode(b); return btoa(s); };
try {
  while (!window.sceneFixture?.mounted.some((e) => !e.manager.fermee)) await frame();
  const f = window.sceneFixture;
${body}
} catch (error) {
  post('end ' + JSON.stringify({ error: String(error && error.message || error) }));
}
</script>`;

const PROBE = probe(`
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
  post('end ' + JSON.stringify({ drawn, thumbnail, full, shaderErrors: f.shaderErrors }));`);

// The row of pin looks, drawn by the pins' own shader, in a thumbnail as wide as the view.
const PIN_PROBE = probe(`
  f.idleWait('page');
  f.setTheme('dark');
  f.pois.looks();
  await f.nextFrames(20);
  const m = f.live();
  const ratio = m.renderer.domElement.width / m.largeurVue;
  const heads = [0, 1, 2, 3, 4, 5].map((i) => f.pois.head('look' + i).map((v) => v * ratio));
  const thumbnail = base64(await m.captureThumbnail(m.renderer.domElement.width));
  post('end ' + JSON.stringify({ heads, thumbnail, shaderErrors: f.shaderErrors }));`);
const PIN_PAGE = '/scene/fixture/pinLooks.html';

let fixture: FixturePage;
let server: Awaited<ReturnType<typeof serveStatic>> | undefined;
let screen: Awaited<ReturnType<typeof startDisplay>> | undefined;
let viewerDir: string;

beforeAll(async () => {
  fixture = await buildFixturePage('/', 'scene/fixture/sceneFixture.html');
  // The fixture's page with the probe before its end.
  const page = '/scene/fixture/sceneFixture.html';
  const withProbe = (script: string) => (_request: IncomingMessage, response: ServerResponse) =>
    response.writeHead(200, { 'content-type': 'text/html' }).end(readFileSync(path.join(fixture.dir, page), 'utf8').replace('</body>', `${script}</body>`));
  server = await serveStatic(fixture.dir, { routes: { [page]: withProbe(PROBE), [PIN_PAGE]: withProbe(PIN_PROBE) } });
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

it('draws the point pins in WebKitGTK: each head in its tint, the selected and hovered rings white', async () => {
  const answer = JSON.parse((await runViewer(`${server!.url}${PIN_PAGE.slice(1)}`)).slice(4));
  expect(answer.error).toBeUndefined();
  expect(answer.shaderErrors).toEqual([]);
  const image = decodePng(Buffer.from(answer.thumbnail, 'base64'));
  mkdirSync(artifactsDir, { recursive: true });
  writeFileSync(path.join(artifactsDir, 'poi-webkit-pins.png'), Buffer.from(answer.thumbnail, 'base64'));
  const heads = answer.heads as [number, number][];
  // Around each head, within the head's radius (12.8 of 64 of a pin some 45 px high).
  const around = (i: number, test: (p: number[]) => boolean, r = 8) => {
    let n = 0;
    const [x, y] = heads[i];
    for (let dy = -r; dy <= r; dy++) for (let dx = -r; dx <= r; dx++) if (test(image.pixel(Math.round(x + dx), Math.round(y + dy)))) n++;
    return n;
  };
  const orange = (p: number[]) => p[0] > 200 && p[1] > 100 && p[1] < 170 && p[2] < 80;
  const green = (p: number[]) => p[0] < 110 && p[1] > 170 && p[2] > 100 && p[2] < 180;
  const red = (p: number[]) => p[0] > 180 && p[1] < 120 && p[2] > 60 && p[2] < 130;
  const white = (p: number[]) => p.slice(0, 3).every((c) => c > 225);
  expect([0, 1, 5].map((i) => around(i, orange) > 20)).toEqual([true, true, true]);
  expect([around(3, green) > 20, around(4, red) > 20]).toEqual([true, true]);
  // The plain pin's centre dot; the pin to review is hollow there.
  expect([around(0, white, 2) > 4, around(1, white, 2)]).toEqual([true, 0]);
  // The dismissed pin is faded: its tint never reaches full strength.
  expect(around(2, orange)).toBe(0);
  // The ring at 18.8 of 64, outside the head.
  expect([3, 4].map((i) => around(i, white, 14) - around(i, white, 9) > 10)).toEqual([true, true]);
}, 180_000);
