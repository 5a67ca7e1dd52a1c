// Opening a project on the real host (serve mode, Chromium): from the double click on its home
// card to the first frame that shows its terrain, against the sum of the parts in a page of their
// own on the host's origin, with no home globe drawing beside them (the project's selects and the
// source read, the import worker on the same request, a bare scene manager given that mesh, warmed
// and drawn once). One terrain (a 1000 × 1000 XYZ, or a 2000 × 2000 GeoTIFF with
// TERRAIN_FORMAT=geotiff), 2,000 measurements and 10,000 points. The two are measured in turn, the
// order alternating, after a load each; the import worker is timed the same way in both, from its
// request to its last message. Then the project is opened ten times over through its card and
// back home, with the heap and the live WebGL objects read at each first terrain frame.
import { execFileSync } from 'node:child_process';
import { readFileSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { buildLibrary } from '../../tools/harness/libraryBuild.mjs';
import { summary } from '../lib/stats.mjs';
import { pidsMatching, processesCpuMs, threadsCpuMs } from '../lib/processCpu.mjs';
import { startHost } from '../../tools/harness/host.mjs';
import { veilCardHtml, veilCardStyle, veilMotion } from './veilCard.mjs';
import { launchChromium } from '../../tools/harness/chromium.mjs';
import { sideOrder } from '../lib/alternate.mjs';
import { benchRuns } from '../lib/args.mjs';
import { announceBaseline } from '../lib/bench.mjs';

announceBaseline('the sum of the opening\'s parts in a page of their own on the same host (selects and source read, import worker, bare scene drawn once)');

const root = resolve(import.meta.dirname, '../..');
const FORMAT = process.env.TERRAIN_FORMAT ?? 'xyz';
const SIDE = Number(process.env.TERRAIN_SIDE ?? (FORMAT === 'geotiff' ? 2000 : 1000));
const RUNS = benchRuns(process.env.OPEN_RUNS, 5);
const REOPENINGS = Number(process.env.REOPENINGS ?? 10);
const POINTS = Number(process.env.POINTS ?? 10_000);
const MEASUREMENTS = 2000;
const SNAPSHOTS = process.env.SNAPSHOTS ?? null;
// The openings snapshotted: SNAPSHOT_AT="2,10,20", else the second and the last.
const snapshotAt = (count) => new Set(process.env.SNAPSHOT_AT ? process.env.SNAPSHOT_AT.split(',').map(Number) : [2, count]);
const PROFILE = process.env.PROFILE ?? null;
const AFTER = Number(process.env.AFTER ?? 0);
const PREFIX = '/__bench__/opening/';
const MARK = 'scene-first-terrain-frame';
// A reopening is read once its WebGL objects have been steady this many drawn frames and this long.
const STEADY_FRAMES = Number(process.env.STEADY_FRAMES ?? 30);
const STEADY_MS = Number(process.env.STEADY_MS ?? 1000);

async function buildModule(entry, name, prefix) {
  const { files } = await buildLibrary({ entry, fileName: name, minify: true, base: prefix, worker: true });
  return new Map([...files].map(([file, text]) => [prefix + file, text]));
}

const stats = summary;
const fmt = ({ min, median, max }) => `${min.toFixed(0)} / ${median.toFixed(0)} / ${max.toFixed(0)}`;

// A float32 seabed written by GDAL, as a survey's grid arrives.
function geotiffBytes(dir, side) {
  const data = new Float32Array(side * side);
  for (let r = 0; r < side; r++) for (let c = 0; c < side; c++) data[r * side + c] = -(20 + ((r * 7 + c * 3) % 50) * 0.1);
  writeFileSync(join(dir, 'grid.raw'), Buffer.from(data.buffer));
  writeFileSync(join(dir, 'grid.hdr'), `ENVI\nsamples = ${side}\nlines = ${side}\nbands = 1\nheader offset = 0\ndata type = 4\ninterleave = bsq\nbyte order = 0\n`);
  const step = 1e-4;
  execFileSync('gdal_translate', ['-q', '-of', 'GTiff', '-a_srs', 'EPSG:4326', '-a_ullr', '5', String(43 + side * step), String(5 + side * step), '43',
    join(dir, 'grid.raw'), join(dir, 'grid.tif')], { env: { ...process.env, GDAL_PAM_ENABLED: 'NO' } });
  return readFileSync(join(dir, 'grid.tif'));
}

// Runs in the page before its scripts. The import worker's time, from the request it is posted to
// its "done", and the WebGL buffers and textures alive with the bytes given to them.
function probe() {
  window.__importRuns = [];
  const Base = window.Worker;
  window.Worker = class extends Base {
    constructor(url, options) {
      super(url, options);
      if (!String(options?.name ?? '').endsWith('ImportWorker')) return;
      const run = { url: String(url), kind: options.name, posted: null, done: null };
      window.__importRuns.push(run);
      const post = this.postMessage.bind(this);
      this.postMessage = (message, transfer) => {
        if (run.posted === null) window.__cpuSnap?.('start');
        run.posted ??= performance.now();
        return post(message, transfer);
      };
      this.addEventListener('message', (event) => {
        if (event.data?.type !== 'done') return;
        run.done = performance.now();
        window.__cpuSnap?.('end');
        run.beside = { frames: window.__beside.frames - run.at.frames, draws: window.__beside.draws - run.at.draws, longTaskMs: window.__beside.longTaskMs(run.posted, run.done) };
      });
      const startPost = this.postMessage;
      this.postMessage = (message, transfer) => {
        run.at ??= { frames: window.__beside.frames, draws: window.__beside.draws };
        return startPost(message, transfer);
      };
    }
  };
  // What the page does beside the worker: animation frames run, draw calls made, long tasks.
  const longTasks = [];
  new PerformanceObserver((list) => longTasks.push(...list.getEntries())).observe({ type: 'longtask', buffered: true });
  window.__beside = {
    frames: 0,
    draws: 0,
    longTaskMs: (from, to) => longTasks.reduce((sum, t) => sum + Math.max(0, Math.min(to, t.startTime + t.duration) - Math.max(from, t.startTime)), 0),
    longestTaskMs: (from, to) => Math.max(0, ...longTasks.filter((t) => t.startTime + t.duration > from && t.startTime < to).map((t) => t.duration)),
  };
  const raf = window.requestAnimationFrame.bind(window);
  window.requestAnimationFrame = (run) => raf((time) => {
    window.__beside.frames += 1;
    run(time);
  });
  // How long each new WebGL context kept the page waiting (the GPU process may be busy still).
  window.__contextWaits = [];
  const getContext = HTMLCanvasElement.prototype.getContext;
  HTMLCanvasElement.prototype.getContext = function (kind, ...rest) {
    const at = performance.now();
    const value = getContext.call(this, kind, ...rest);
    if (/webgl/.test(kind)) window.__contextWaits.push({ at, ms: performance.now() - at });
    return value;
  };
  // Each context loss asked for by the page: when, and how long the call held the page.
  window.__lossWaits = [];
  for (const Context of [window.WebGLRenderingContext, window.WebGL2RenderingContext]) {
    const getExtension = Context?.prototype.getExtension;
    if (!getExtension) continue;
    Context.prototype.getExtension = function (name) {
      const ext = getExtension.call(this, name);
      if (name !== 'WEBGL_lose_context' || !ext || ext.__timed) return ext;
      const lose = ext.loseContext.bind(ext);
      ext.loseContext = () => {
        const at = performance.now();
        lose();
        window.__lossWaits.push({ at, ms: performance.now() - at });
      };
      ext.__timed = true;
      return ext;
    };
  }
  // Resolves once the live WebGL objects, their bytes and the data given to the GPU have not
  // changed over `frames` frames that drew and `ms` milliseconds: the scene draws every frame and
  // its measurement queue uploads a slice in each until it is empty, so a steady run means the
  // queue has drained and what it added has been drawn (the label sheet is uploaded at its first draw).
  window.__glSteady = (frames, ms, timeoutMs) => new Promise((done) => {
    const started = performance.now();
    let sign = null;
    let changedAt = started;
    let steady = 0;
    let draws = window.__beside.draws;
    const changes = [];
    const tick = () => {
      const live = window.__glLive();
      const now = performance.now();
      const next = [live.contexts, live.buffers, live.bufferBytes, live.textures, live.textureBytes, window.__uploads].join();
      const drew = window.__beside.draws > draws;
      draws = window.__beside.draws;
      if (next !== sign) {
        if (sign !== null) changes.push({ at: now - started, from: sign, to: next });
        sign = next;
        changedAt = now;
        steady = 0;
      } else if (drew) steady += 1;
      const timedOut = now - started > timeoutMs;
      if ((steady >= frames && now - changedAt >= ms) || timedOut)
        done({ ms: now - started, lastChangeMs: changedAt - started, timedOut, steady, changes: changes.length, lastChanges: changes.slice(-3) });
      else requestAnimationFrame(tick);
    };
    requestAnimationFrame(tick);
  });
  // What the page waited on the GPU process for between two times: new contexts, and with LINKS
  // the programs linked (how many, how long).
  window.__gpuWaits = (from, to) => {
    const within = (xs) => xs.filter((x) => x.at >= from && x.at <= to);
    const links = within(window.__links ?? []);
    return { getContext: within(window.__contextWaits).reduce((a, w) => a + w.ms, 0), links: links.length, linkMs: links.reduce((a, l) => a + l.ms, 0),
      programs: links.map((l) => l.defines).sort() };
  };
  // Per context, and forgotten when its context is lost: a lost context's objects hold no GPU
  // memory, and holding them here would keep the dropped contexts and their canvases alive.
  const contexts = new Map();
  const sum = (key, of) => [...contexts.values()].reduce((a, c) => a + of(c[key]), 0);
  const bytes = (map) => [...map.values()].reduce((a, b) => a + b, 0);
  window.__glLive = () => ({
    contexts: contexts.size,
    buffers: sum('buffers', (m) => m.size),
    bufferBytes: sum('buffers', bytes),
    textures: sum('textures', (m) => m.size),
    textureBytes: sum('textures', bytes),
  });
  const liveOf = (gl) => {
    let c = contexts.get(gl);
    if (!c && !gl.isContextLost()) {
      contexts.set(gl, (c = { buffers: new Map(), textures: new Map() }));
      gl.canvas.addEventListener('webglcontextlost', () => contexts.delete(gl), { once: true });
    }
    return c ?? { buffers: new Map(), textures: new Map() };
  };
  const bound = new WeakMap();
  for (const Context of [window.WebGLRenderingContext, window.WebGL2RenderingContext]) {
    if (!Context) continue;
    const proto = Context.prototype;
    const wrap = (name, after) => {
      const original = proto[name];
      proto[name] = function (...args) {
        const value = original.apply(this, args);
        after.call(this, args, value);
        return value;
      };
    };
    const state = (gl) => {
      let s = bound.get(gl);
      if (!s) bound.set(gl, (s = { buffers: new Map(), texture: null }));
      return s;
    };
    wrap('createBuffer', function (_, buffer) { if (buffer) liveOf(this).buffers.set(buffer, 0); });
    wrap('deleteBuffer', function ([buffer]) { liveOf(this).buffers.delete(buffer); });
    wrap('bindBuffer', function ([target, buffer]) { state(this).buffers.set(target, buffer); });
    wrap('bufferData', function ([target, data]) {
      const buffer = state(this).buffers.get(target);
      const live = liveOf(this);
      if (buffer && live.buffers.has(buffer)) live.buffers.set(buffer, typeof data === 'number' ? data : data?.byteLength ?? 0);
    });
    wrap('createTexture', function (_, texture) { if (texture) liveOf(this).textures.set(texture, 0); });
    wrap('deleteTexture', function ([texture]) { liveOf(this).textures.delete(texture); });
    wrap('bindTexture', function ([, texture]) { state(this).texture = texture; });
    // Either (target, level, internal, width, height, border, format, type, pixels) or (…, format, type, source).
    const sized = function (args) {
      const texture = state(this).texture;
      const live = liveOf(this);
      if (!texture || !live.textures.has(texture) || args[1] !== 0) return;
      const source = args.length === 6 ? args[5] : null;
      const width = source ? source.width ?? source.videoWidth : args[3];
      const height = source ? source.height ?? source.videoHeight : args[4];
      if (typeof width === 'number' && typeof height === 'number') live.textures.set(texture, width * height * 4);
    };
    wrap('texImage2D', sized);
    // When the page last gave the GPU data: an opening has settled once this stops.
    window.__lastUpload = 0;
    window.__uploads = 0;
    for (const name of ['bufferData', 'bufferSubData', 'texImage2D', 'texSubImage2D']) wrap(name, () => {
      window.__lastUpload = performance.now();
      window.__uploads += 1;
    });
    // LINKS=1: each program linked, when, how long the page waited for it, and its defines.
    if (window.__countLinks) {
      window.__links = [];
      const pending = new WeakMap();
      const link = proto.linkProgram;
      proto.linkProgram = function (program) {
        const shaders = this.getAttachedShaders(program) ?? [];
        const defines = shaders.map((shader) => (this.getShaderSource(shader) ?? '').match(/^#define \w+(?: \d+)?$/gm)?.map((d) => d.slice(8).replace(' ', '=')).join(' ') ?? '');
        pending.set(program, { at: performance.now(), defines: defines.join(' | ') });
        return link.call(this, program);
      };
      const parameter = proto.getProgramParameter;
      proto.getProgramParameter = function (program, name) {
        const value = parameter.call(this, program, name);
        const entry = pending.get(program);
        if (entry) {
          pending.delete(program);
          window.__links.push({ ...entry, ms: performance.now() - entry.at });
        }
        return value;
      };
    }
    for (const name of ['drawArrays', 'drawElements', 'drawArraysInstanced', 'drawElementsInstanced'])
      if (proto[name]) wrap(name, () => { window.__beside.draws += 1; });
    if (proto.texStorage2D) wrap('texStorage2D', function ([, , , width, height]) {
      const texture = state(this).texture;
      const live = liveOf(this);
      if (texture && live.textures.has(texture)) live.textures.set(texture, width * height * 4);
    });
  }
}

const host = await startHost();
const { home, process: child } = host;
const url = host.urls.main;
const grid = FORMAT === 'geotiff' ? geotiffBytes(home, SIDE) : null;
const veilDone = Symbol('veil read');
let stopping = false;
child.on('exit', (code, signal) => {
  if (!stopping) console.error(`The host stopped during the run (code ${code}, signal ${signal})`);
});
// The data layer with the import worker (as the project load bench builds it), and the scene apart.
const files = new Map([
  ...(await buildModule(join(root, 'e2e/fixtures/projectTerrainsEntry.ts'), 'data.js', `${PREFIX}data/`)),
  ...(await buildModule(join(import.meta.dirname, 'opening_entry.ts'), 'scene.js', `${PREFIX}scene/`)),
]);
const browser = await launchChromium({ // JS_FLAGS (e.g. "--no-opt --no-maglev --no-sparkplug") tells heap growth that is compiled code apart.
  // The parts' page comes through routing, so Chromium would count it outside loopback and refuse
  // its socket to the host.
  args: ['--no-first-run', '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--ignore-gpu-blocklist',
    '--disable-features=LocalNetworkAccessChecks',
    ...(process.env.JS_FLAGS ? [`--js-flags=${process.env.JS_FLAGS}`] : [])],
});
try {
  const context = await browser.newContext({ viewport: { width: 1280, height: 800 }, ...(process.env.REDUCED ? { reducedMotion: 'reduce' } : {}) });
  if (process.env.LINKS) await context.addInitScript(() => (window.__countLinks = true));
  // THEME=dark|light|gris; REDUCED=1 for reduced motion; CSS="…" a style sheet added to every page.
  if (process.env.THEME) await context.addInitScript((theme) => localStorage.setItem('velmora.theme', theme), process.env.THEME);
  if (process.env.CSS) await context.addInitScript((css) => document.addEventListener('DOMContentLoaded', () => { const s = document.createElement('style'); s.textContent = css; document.head.append(s); }), process.env.CSS);
  await context.addInitScript(probe);
  if (grid) await context.route('**/__bench__/grid.tif', (route) => route.fulfill({ status: 200, contentType: 'image/tiff', body: grid }));
  // Routing never sees the tile workers an import worker starts: each import worker gets their
  // script at hand and starts them from blobs, as the wizard's end-to-end test does.
  const tileWorker = [...files.entries()].find(([name]) => name.includes('tileBand.worker'))?.[1];
  const shim = tileWorker === undefined ? '' :
    `{const source=${JSON.stringify(String(tileWorker))};const Base=self.Worker;self.Worker=class extends Base{constructor(url,options){super(String(url).includes('tileBand.worker')?URL.createObjectURL(new Blob([source],{type:'text/javascript'})):url,options);}};}\n`;
  await context.route(`**${PREFIX}**`, (route) => {
    const name = new URL(route.request().url()).pathname;
    const body = files.get(name);
    if (body === undefined) return route.fulfill({ status: 404 });
    if (name.endsWith('.html')) return route.fulfill({ status: 200, contentType: 'text/html', body });
    return route.fulfill({ status: 200, contentType: 'text/javascript', body: /[iI]mport\.worker/.test(name) ? shim + String(body) : body });
  });
  const page = await context.newPage();
  // CPUSNAP=1: the CPU time of every thread of the browser's processes and the host's from the
  // worker's request to its "done", summed by process kind and thread name, per side.
  const cpuBy = new Map();
  let side = null; // the side being timed, none outside the alternation
  if (process.env.CPUSNAP) {
    let start = null;
    await page.exposeFunction('__cpuSnap', (what) => {
      if (what === 'start') { start = threadsCpuMs(); return; }
      if (!start) return;
      const end = threadsCpuMs();
      if (!side) return;
      const add = (key, ms) => cpuBy.set(key, (cpuBy.get(key) ?? 0) + ms);
      for (const [thread, ms] of end) add(`${side}|${thread}`, ms - (start.get(thread) ?? 0));
      add(`${side}|#runs`, 1);
      start = null;
    });
  }
  const address = await url;
  // The parts' own page on the host's origin: the main page's bridge and nothing else, so no home
  // globe draws on the same cores while they run.
  const main = await (await fetch(address)).text();
  const bridge = /<script>window\.__VELMORA_TRANSPORT__[\s\S]*?<\/script>/.exec(main)?.[0];
  if (!bridge) throw new Error('The main page carries no bridge');
  const partsPage = new URL(`${PREFIX}parts.html`, address).href;
  files.set(`${PREFIX}parts.html`, `<!doctype html><html><head>${bridge}</head><body style="margin:0"></body></html>`);
  await page.goto(address);
  await page.locator('.home-carte, .etat-vide').first().waitFor();
  const load = (p) =>
    p.evaluate(async (prefix) => {
      window.__open = { ...(await import(`${prefix}data/data.js`)), ...(await import(`${prefix}scene/scene.js`)) };
    }, PREFIX);
  await load(page);

  const projectId = await page.evaluate(async ([side, format, points, measurements]) => {
    const data = window.__open;
    const project = await data.createProject('Opening bench', '');
    let request;
    if (format === 'geotiff') {
      const buffer = await (await fetch('/__bench__/grid.tif')).arrayBuffer();
      request = { type: 'import', format: 'geotiff', sourceFileName: 'bench.tif', buffer };
    } else {
      const lines = ['lon lat depth'];
      for (let r = 0; r < side; r++) for (let c = 0; c < side; c++) lines.push(`${(5 + c * 1e-4).toFixed(6)} ${(43 + r * 1e-4).toFixed(6)} ${(20 + ((r * 7 + c * 3) % 50) * 0.1).toFixed(1)}`);
      request = { type: 'import', format: 'xyz', sourceFileName: 'bench.xyz', text: lines.join('\n') + '\n', delimiter: 'space', hasHeader: true,
        mapping: { lonColumn: 0, latColumn: 1, elevationColumn: 2 }, coordinateSystem: { kind: 'wgs84' }, elevationSign: 'depth' };
    }
    const result = await data.runImportWorker(format === 'geotiff' ? { ...request, buffer: request.buffer.slice(0) } : request).result;
    const row = await data.importDataset(project.id, request, result);
    for (let i = 0; i < measurements; i++) {
      await data.dbInsertMeasurement({ id: crypto.randomUUID(), project_id: project.id, type: 'distance', name: null, layer_id: row.id, visible: 1,
        points: JSON.stringify([{ lat: 43, lon: 5, localX: i % 100, elevation: -20, localZ: 0 }, { lat: 43, lon: 5, localX: i % 100 + 10, elevation: -21, localZ: 5 }]),
        result: JSON.stringify({ horizontalMeters: 11, distance3dMeters: 11, depthDifferenceMeters: 1, deeperPoint: 'B', bearingDegrees: 60, repere: 'projet' }) });
    }
    // The points in one statement: a survey's worth, on the terrain.
    await (await data.getDatabase()).execute(
      `WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < $1)
       INSERT INTO pois (id, project_id, name, latitude, longitude, elevation, vertical_mode, source_dataset_id, created_at, updated_at)
       SELECT 'poi-' || i, $2, 'Point ' || i, 43 + (i % 100) * 1e-4, 5 + (i / 100) * 1e-4, -20, 'terrain', $3, $4, $4 FROM n`,
      [points, project.id, row.id, new Date().toISOString()],
    );
    return project.id;
  }, [SIDE, FORMAT, POINTS, MEASUREMENTS]);

  // A frame that never comes says what the window showed instead.
  async function firstTerrainFrame() {
    try {
      await page.waitForFunction((mark) => performance.getEntriesByName(mark).length > 0, MARK, { timeout: 300_000 });
    } catch (error) {
      const shown = await page.locator('body').innerText().catch(() => '(no page)');
      await page.screenshot({ path: join(tmpdir(), 'velmora-bench-opening-stuck.png') }).catch(() => {});
      console.error(`No first terrain frame; the window showed:\n${shown}`);
      throw error;
    }
  }

  // A crew picks a project from a home screen that has come up: the globe started and drawn, no
  // frame drawn for a while, the page idle. SETTLE=0 presses as soon as the cards show.
  async function homeSettled() {
    if (process.env.SETTLE === '0') return;
    await page.locator('button', { hasText: 'Draw an area' }).and(page.locator(':enabled')).waitFor({ timeout: 120_000 });
    await page.waitForFunction(() => {
      const now = window.__beside.draws;
      const quiet = window.__settle?.draws === now && performance.now() - window.__settle.at > 1000;
      if (window.__settle?.draws !== now) window.__settle = { draws: now, at: performance.now() };
      return quiet;
    }, null, { polling: 100, timeout: 120_000 });
    await page.evaluate(() => new Promise((done) => requestIdleCallback(() => done(), { timeout: 2000 })));
  }

  // The viewer: double click on the card to the first frame with the terrain.
  async function throughViewer() {
    await page.goto(address);
    await page.locator('.home-carte-corps').first().waitFor();
    await homeSettled();
    await page.evaluate(() => {
      window.__pressedAt = null;
      document.addEventListener('dblclick', () => {
        window.__pressedAt = performance.now();
        window.__drawsAtPress = window.__beside.draws;
      }, { capture: true, once: true });
      window.__clickedAt = null;
      document.addEventListener('click', () => (window.__clickedAt = performance.now()), { capture: true, once: true });
      // When the viewer's scene canvas first shows, to split the opening into its steps.
      window.__canvasAt = null;
      window.__viewerAt = null;
      window.__fallbackShown = false;
      const seen = new MutationObserver(() => {
        if (document.querySelector('.app-loading')) window.__fallbackShown = true;
        if (window.__viewerAt === null && document.querySelector('.visionneuse')) window.__viewerAt = performance.now();
        if (!document.querySelector('.visionneuse .viewport-canvas canvas')) return;
        window.__canvasAt = performance.now();
        // Until the scene's canvas, any draw call is the home globe's.
        window.__drawsToCanvas = window.__beside.draws - window.__drawsAtPress;
        seen.disconnect();
      });
      seen.observe(document.body, { childList: true, subtree: true });
    });
    // Clicked where the card has come to rest: a click on a card still moving may open nothing.
    const profiler = PROFILE ? await context.newCDPSession(page) : null;
    if (profiler) {
      await profiler.send('Profiler.enable');
      await profiler.send('Profiler.setSamplingInterval', { interval: 200 });
      await profiler.send('Profiler.start');
    }
    const linkedBefore = 0;
    await page.locator('.home-carte-corps').first().dblclick();
    // SHOT=dir: a screenshot of the veil SHOT_MS after it shows.
    if (process.env.SHOT) {
      await page.locator('.viewport-overlay-ouverture').waitFor();
      await page.waitForTimeout(Number(process.env.SHOT_MS ?? 150));
      await page.screenshot({ path: join(process.env.SHOT, `veil-${Date.now()}.png`) });
    }
    await firstTerrainFrame();
    // AFTER=ms: what the page does in that time after the first terrain frame (the measurements
    // drawn, the thumbnail), read as its long tasks.
    if (AFTER > 0) await page.waitForTimeout(AFTER);
    if (process.env.LINKS) {
      const links = await page.evaluate(([from]) => window.__links.slice(from).map((l) => ({ ...l, at: l.at - window.__pressedAt })), [linkedBefore]);
      console.log(`programs linked in the page up to the first terrain frame (${links.length}):`);
      for (const l of links) console.log(`  ${l.at.toFixed(0)} ms after the press, ${l.ms.toFixed(0)} ms: ${(process.env.LINKS === 'all' ? l.defines : l.defines.slice(0, 300))}`);
    }
    if (profiler) {
      const { profile } = await profiler.send('Profiler.stop');
      writeFileSync(join(PROFILE, `opening-${Date.now()}.cpuprofile`), JSON.stringify(profile));
      await profiler.detach();
    }
    return page.evaluate(([mark, after]) => {
      const run = window.__importRuns.at(-1);
      const at = performance.getEntriesByName(mark)[0].startTime;
      const from = window.__pressedAt;
      // The viewer's code, fetched after the press in a fresh page.
      const chunks = performance.getEntriesByType('resource').filter((r) => r.startTime >= from && /\/assets\/.*\.js$/.test(r.name));
      const codeEnd = Math.max(from, ...chunks.map((r) => r.responseEnd));
      const steps = { toViewer: window.__viewerAt - from, fallback: window.__fallbackShown ? 1 : 0, toScene: window.__canvasAt - from, code: codeEnd - from, sceneToWorker: run.posted - window.__canvasAt, afterWorker: at - run.done,
        getContext: window.__contextWaits.filter((w) => w.at >= from).reduce((a, w) => a + w.ms, 0), globeDraws: window.__drawsToCanvas,
        lossBeforeMark: window.__lossWaits.filter((w) => w.at >= from && w.at < at).reduce((a, w) => a + w.ms, 0),
        clickToScene: window.__beside.longTaskMs(window.__clickedAt, window.__canvasAt),
        afterLongest: window.__beside.longestTaskMs(at, at + after), afterSum: window.__beside.longTaskMs(at, at + after) };
      const fetched = chunks.map((r) => `${r.name.replace(/^.*\//, '')} ${(r.startTime - from).toFixed(0)}–${(r.responseEnd - from).toFixed(0)}`);
      const canvas = document.querySelector('.visionneuse .viewport-canvas canvas');
      return { total: at - from, workerMs: run.done - run.posted, beside: run.beside, steps, fetched, gpu: window.__gpuWaits(from, at), canvas: `${canvas.width} x ${canvas.height}` };
    }, [MARK, AFTER]);
  }

  // The parts, in their own page: selects, source read, worker, bare manager drawn once. The
  // worker alone runs the viewer's own worker script, as the viewer started it.
  let workerScript = null;
  async function theParts(withVeil = false) {
    await page.goto(partsPage);
    await load(page);
    return page.evaluate(async ([id, mark, script, veil]) => {
      const data = window.__open;
      // PARTS_VEIL: the veil's turning spinner and sweeping bar beside the worker, nothing else
      let moving = null;
      if (veil) {
        moving = document.createElement('div');
        moving.innerHTML = veil;
        document.body.append(moving);
      }
      const started = performance.now();
      await data.dbSelectProject(id);
      const [row] = await data.dbSelectDatasets(id);
      await data.dbSelectMeasurements(id);
      const request = await data.datasetImportRequest(row);
      request.rebuild = true;
      const origin = data.projectFrameOrigin(await data.dbSelectProject(id));
      if (origin) request.frameOrigin = origin;
      const result = await data.runImportWorker(request, undefined, () => new Worker(script.url, { type: 'module', name: script.kind })).result;
      const run = window.__importRuns.at(-1);
      const workerMs = run.done - run.posted;
      const beside = run.beside;
      moving?.remove();
      const box = document.createElement('div');
      box.style.cssText = 'position:fixed;inset:0;z-index:10';
      document.body.append(box);
      const manager = new data.SceneManager(box);
      manager.addLayer(row.id, result.mesh, result.origin);
      manager.fitAll();
      await manager.prechauffer();
      while (performance.getEntriesByName(mark).length === 0) await new Promise((r) => requestAnimationFrame(r));
      const at = performance.getEntriesByName(mark)[0].startTime;
      const total = at - started;
      const canvas = box.querySelector('canvas');
      const size = `${canvas.width} x ${canvas.height}`;
      manager.dispose();
      box.remove();
      return { total, workerMs, beside, gpu: window.__gpuWaits(started, at), canvas: size };
    }, [projectId, MARK, workerScript, withVeil ? `<style>${veilCardStyle}${veilMotion.smooth}</style>${veilCardHtml}` : null]);
  }

  // A heap snapshot after a collection, written to SNAPSHOTS/<name>.heapsnapshot.
  async function snapshot(cdp, name) {
    await cdp.send('HeapProfiler.collectGarbage');
    const chunks = [];
    const onChunk = ({ chunk }) => chunks.push(chunk);
    cdp.on('HeapProfiler.addHeapSnapshotChunk', onChunk);
    await cdp.send('HeapProfiler.takeHeapSnapshot', { reportProgress: false });
    cdp.off('HeapProfiler.addHeapSnapshotChunk', onChunk);
    writeFileSync(join(SNAPSHOTS, `${name}.heapsnapshot`), chunks.join(''));
  }

  // Ten openings in one page through the card and back home; the heap after a collection and the
  // live WebGL objects at each first terrain frame. With SNAPSHOTS, a heap snapshot there at the
  // second opening and at the last.
  async function reopenings(count) {
    const cdp = await context.newCDPSession(page);
    if (SNAPSHOTS) await cdp.send('HeapProfiler.enable');
    await page.goto(address);
    const readings = [];
    for (let i = 0; i < count; i++) {
      if (process.env.PROGRESS) console.error(`opening ${i + 1} of ${count}`);
      await page.evaluate((mark) => performance.clearMarks(mark), MARK);
      await page.locator('.home-carte-corps').first().waitFor();
      await homeSettled();
      await page.locator('.home-carte-corps').first().dblclick();
      await firstTerrainFrame();
      // Let the opening's last steps (thumbnail, warm-up, the measurements listed and drawn a slice
      // a frame) finish before reading: every measurement counted on the site, then the WebGL
      // objects steady over drawn frames.
      const frameAt = await page.evaluate((mark) => performance.getEntriesByName(mark)[0].startTime, MARK);
      await page.waitForFunction((count) => Number(document.querySelector('.visionneuse')?.getAttribute('data-elements-site')) >= count, MEASUREMENTS + 1, { polling: 100, timeout: 60_000 });
      const listedAt = await page.evaluate(() => performance.now());
      const steady = await page.evaluate(([frames, ms, timeout]) => window.__glSteady(frames, ms, timeout), [STEADY_FRAMES, STEADY_MS, 120_000]);
      if (steady.timedOut)
        console.error(`opening ${i + 1}: not steady two minutes after the measurements were listed (${steady.steady} steady drawn frames at the end, ${steady.changes} changes; contexts, buffers, bytes, textures, bytes, uploads: ${steady.lastChanges.map((c) => `${c.at.toFixed(0)} ms ${c.from} -> ${c.to}`).join('; ')})`);
      const settle = { listed: listedAt - frameAt, lastChange: listedAt + steady.lastChangeMs - frameAt };
      await cdp.send('HeapProfiler.collectGarbage');
      const { usedSize } = await cdp.send('Runtime.getHeapUsage');
      const { nodes, jsEventListeners } = await cdp.send('Memory.getDOMCounters');
      const inDocument = await page.evaluate(() => document.getElementsByTagName('*').length);
      readings.push({ heap: usedSize, nodes, inDocument, listeners: jsEventListeners, settle, ...(await page.evaluate(() => window.__glLive())) });
      if (process.env.PROGRESS) console.error(`opening ${i + 1} read`, JSON.stringify(readings.at(-1)));
      if (SNAPSHOTS && snapshotAt(count).has(i + 1)) await snapshot(cdp, `viewer-${i + 1}`);
      await page.locator('.titlebar').getByRole('button', { name: 'Back to projects' }).click();
      await page.locator('.home-carte-corps').first().waitFor();
    }
    await cdp.detach();
    return readings;
  }

  // VEILCPU="name=css;;name=css": the veil held open (the import worker's script never answered),
  // and the GPU process's CPU time a second with each style sheet added in turn.
  if (process.env.VEILCPU) {
    await context.route(/[iI]mport\.worker-[^/]*\.js/, () => {});
    await page.goto(address);
    await page.locator('.home-carte-corps').first().waitFor();
    await homeSettled();
    await page.locator('.home-carte-corps').first().dblclick();
    await page.locator('.viewport-overlay-ouverture').waitFor();
    await page.waitForTimeout(1500);
    const gpu = pidsMatching('type=gpu-process');
    const variants = process.env.VEILCPU.split(';;').map((x) => [x.slice(0, x.indexOf('=')), x.slice(x.indexOf('=') + 1)]);
    const readings = new Map();
    for (let round = 0; round < Number(process.env.VEIL_ROUNDS ?? 3); round++) {
      for (const [name, css] of sideOrder(variants, round)) {
        await page.evaluate((text) => {
          let sheet = document.getElementById('veilcpu');
          if (!sheet) document.head.append(Object.assign((sheet = document.createElement('style')), { id: 'veilcpu' }));
          sheet.textContent = text;
        }, css);
        await page.waitForTimeout(800);
        const before = processesCpuMs(gpu);
        const from = performance.now();
        await page.waitForTimeout(3000);
        readings.set(name, [...(readings.get(name) ?? []), (processesCpuMs(gpu) - before) / ((performance.now() - from) / 1000)]);
      }
    }
    console.log('GPU process CPU, ms a second, with the veil held (min / median / max):');
    for (const [name, xs] of readings) console.log(`  ${name}: ${fmt(stats(xs))}`);
    if (process.env.SHOT) await page.screenshot({ path: join(process.env.SHOT, `veil-held-${Date.now()}.png`) });
    throw veilDone;
  }

  // One opening first, not counted: it names the worker script and warms both paths alike.
  await throughViewer();
  workerScript = await page.evaluate(() => {
    const { url, kind } = window.__importRuns.at(-1);
    return { url, kind };
  });
  const viewer = [];
  const parts = [];
  const partsVeiled = [];
  for (let run = 0; run < RUNS; run++) {
    const sides = process.env.PARTS_VEIL ? ['viewer', 'parts', 'veiled'] : ['viewer', 'parts'];
    const order = sideOrder(sides, run);
    for (const which of order) {
      side = which;
      if (which === 'viewer') viewer.push(await throughViewer());
      else if (which === 'parts') parts.push(await theParts());
      else partsVeiled.push(await theParts(true));
    }
  }
  side = null;
  if (process.env.CPUSNAP) {
    for (const side of ['viewer', 'parts', 'veiled']) {
      const runs = cpuBy.get(`${side}|#runs`); if (!runs) continue;
      const rows = [...cpuBy]
        .filter(([key]) => key.startsWith(`${side}|`) && !key.endsWith('#runs'))
        .map(([key, ms]) => [key.slice(side.length + 1), ms / runs])
        .filter(([, ms]) => ms >= 5)
        .sort((a, b) => b[1] - a[1]);
      console.log(`CPU in the worker's window, ${side} (${runs} runs, ms a run): total ${rows.reduce((s, [, v]) => s + v, 0).toFixed(0)}`);
      const kinds = new Map();
      for (const [thread, ms] of rows) kinds.set(thread.split(' ')[0], (kinds.get(thread.split(' ')[0]) ?? 0) + ms);
      console.log(`  by process: ${[...kinds].map(([kind, ms]) => `${kind} ${ms.toFixed(0)}`).join(', ')}`);
      for (const [thread, ms] of rows) console.log(`   ${ms.toFixed(0).padStart(6)}  ${thread}`);
    }
  }
  const pick = (xs, key) => xs.map((x) => x[key]);
  if (RUNS > 0) {
  const ratio = stats(pick(viewer, 'total')).median / stats(pick(parts, 'total')).median;
  const workerRatio = stats(pick(viewer, 'workerMs')).median / stats(pick(parts, 'workerMs')).median;
  const terrain = FORMAT === 'geotiff' ? `${SIDE} x ${SIDE} GeoTIFF` : `${SIDE} x ${SIDE} XYZ`;
  console.log(`terrain: ${terrain}, 2,000 measurements, ${POINTS} points; ${RUNS} runs each, alternating; min / median / max, ms`);
  console.log(`card to first terrain frame (viewer): ${fmt(stats(pick(viewer, 'total')))}`);
  console.log(`sum of the parts in their own page:   ${fmt(stats(pick(parts, 'total')))}`);
  const pairs = viewer.map((x, i) => x.total / parts[i].total);
  console.log(`ratio of the medians: ${ratio.toFixed(2)} (goal at most 1.15); run by run: ${stats(pairs).min.toFixed(2)} / ${stats(pairs).median.toFixed(2)} / ${stats(pairs).max.toFixed(2)}`);
  console.log(`import worker inside the opening:     ${fmt(stats(pick(viewer, 'workerMs')))}`);
  console.log(`import worker alone:                  ${fmt(stats(pick(parts, 'workerMs')))}`);
  console.log(`ratio of the medians: ${workerRatio.toFixed(2)} (goal at most 1.05)`);
  if (partsVeiled.length > 0) {
    console.log(`import worker alone beside the veil's spinner and bar: ${fmt(stats(pick(partsVeiled, 'workerMs')))}`);
    console.log(`against alone: ${(stats(pick(partsVeiled, 'workerMs')).median / stats(pick(parts, 'workerMs')).median).toFixed(2)}`);
  }
  const step = (key) => fmt(stats(viewer.map((x) => x.steps[key])));
  console.log(`the viewer on screen after the press: ${step('toViewer')} ("Loading..." shown in ${viewer.filter((x) => x.steps.fallback).length} of ${viewer.length})`);
  console.log(`the opening's steps: press to scene ${step('toScene')} (code fetched after the press by ${step('code')}), scene to worker posted ${step('sceneToWorker')}, worker done to first terrain frame ${step('afterWorker')}`);
  console.log(`the home globe's context loss before the first terrain frame: ${step('lossBeforeMark')} ms held`);
  console.log(`WebGL getContext after the press: ${step('getContext')}; long tasks from the selecting click to the scene: ${step('clickToScene')}; draw calls from the press to the scene's canvas: ${step('globeDraws')}`);
  if (AFTER > 0) console.log(`in the ${AFTER} ms after the first terrain frame: longest task ${step('afterLongest')}, long tasks in all ${step('afterSum')}`);
  if (process.env.FETCHED) for (const x of viewer) console.log(`fetched after the press: ${x.fetched.join(', ')}`);
  const gpu = (xs, key) => fmt(stats(xs.map((x) => x.gpu[key])));
  for (const [name, xs] of [['opening', viewer], ['parts', parts]])
    console.log(`waited on the GPU process (${name}): getContext ${gpu(xs, 'getContext')} ms${process.env.LINKS ? `, programs linked ${gpu(xs, 'links')} taking ${gpu(xs, 'linkMs')} ms` : ''}`);
  console.log(`the scene's drawing buffer: opening ${[...new Set(viewer.map((x) => x.canvas))].join(', ')}; parts ${[...new Set(parts.map((x) => x.canvas))].join(', ')}`);
  if (process.env.LINKS) {
    const programs = (xs) => [...new Set(xs.map((x) => x.gpu.programs.join('\n')))];
    const [a, b] = [programs(viewer), programs(parts)];
    console.log(a.length === 1 && b.length === 1 && a[0] === b[0] ? 'the same programs linked on both sides up to the mark' : `programs linked up to the mark differ:\n opening:\n${a.join('\n --\n')}\n parts:\n${b.join('\n --\n')}`);
  }
  const besides = (xs, key) => fmt(stats(xs.map((x) => x.beside[key])));
  for (const [name, xs] of [['opening', viewer], ['parts', parts]])
    console.log(`beside the worker (${name}): animation frames ${besides(xs, 'frames')}, draw calls ${besides(xs, 'draws')}, long tasks ${besides(xs, 'longTaskMs')} ms`);
  }

  if (REOPENINGS > 0) {
    const readings = await reopenings(REOPENINGS);
    const mb = (bytes) => (bytes / 1048576).toFixed(1);
    const [first, last] = [readings[0], readings.at(-1)];
    console.log(`${REOPENINGS} openings through the card, at each first terrain frame:`);
    for (const [i, r] of readings.entries())
      console.log(`  ${String(i + 1).padStart(2)}: heap ${mb(r.heap)} MB; DOM nodes ${r.nodes} (${r.inDocument} elements in the document), listeners ${r.listeners}; WebGL contexts ${r.contexts}, buffers ${r.buffers} (${mb(r.bufferBytes)} MB), textures ${r.textures} (${mb(r.textureBytes)} MB); listed ${r.settle.listed.toFixed(0)} ms and GPU objects last changed ${r.settle.lastChange.toFixed(0)} ms after the first terrain frame`);
    const growth = (a, b) => `${(((b - a) / a) * 100).toFixed(1)} %`;
    if (readings.length > 2) console.log(`last against second (the first in a fresh page compiles the viewer's code): heap ${growth(readings[1].heap, last.heap)}`);
    console.log(`last against first: heap ${growth(first.heap, last.heap)}, buffer bytes ${growth(first.bufferBytes, last.bufferBytes)}, texture bytes ${growth(first.textureBytes, last.textureBytes)} (goal under 5 %)`);
  }
} catch (error) {
  if (error !== veilDone) throw error;
} finally {
  stopping = true;
  await browser.close();
  await host.stop();
}
