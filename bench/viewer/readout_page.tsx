// The page the readout figure loads: a 2000 × 2000 seamount grid as a terrain layer of the
// scene manager, the pointer swept over it by synthetic moves every 16 ms, and either the
// cursor readout mounted on the manager ("readout") or a bare 100 ms poll of getCursorInfo
// ("poll"), or that poll writing a bare number into one text node ("text"). React commits are counted through a Profiler around the readout. The program's theme
// sheet is loaded, so the plate has its glass, blur and faces as in the viewer.
import { Profiler } from 'react';
import { createRoot, type Root } from 'react-dom/client';
import { replaceTiming, SceneManager } from '../../web/scene/index';
import { tileElevationGrid, type TerrainChunk, type TerrainMesh, type TerrainMeta } from '../../web/terrain/index';
import { CursorReadout, READOUT_POLL_MS } from '../../web/viewer/readout/CursorReadout';
import { seamountGrid } from '../terrain/benchGrid';
import '../../web/shell/theme/theme.css';

export type Variant = 'readout' | 'poll' | 'text';

const frame = () => new Promise<number>((resolve) => requestAnimationFrame(resolve));

// Every 100 ms callback timed, the readout's own and the bare poll's alike.
let tickMs = 0;
let ticks = 0;
const plainSetInterval = window.setInterval.bind(window);
window.setInterval = ((handler: TimerHandler, timeout?: number, ...rest: unknown[]) => {
  if (timeout !== READOUT_POLL_MS || typeof handler !== 'function') return plainSetInterval(handler, timeout, ...rest);
  return plainSetInterval(() => {
    const start = performance.now();
    (handler as () => void)();
    tickMs += performance.now() - start;
    ticks += 1;
  }, timeout);
}) as typeof window.setInterval;

let manager: SceneManager | null = null;
let root: Root | null = null;
let poll = 0;
let sweep = 0;
let commits = 0;
let commitMs = 0;
let shownText = '';
let samples = 0;
let overTerrain = 0;
let frames = 0;
let writes = 0;
// Frames counted beside the figure: where the software GPU draws only a few a second, how many
// it let through in a window weighs more than anything else on the main thread.
const countFrames = () => {
  frames += 1;
  requestAnimationFrame(countFrames);
};
requestAnimationFrame(countFrames);
// Texts written in the page, watched only with the pointer still, where there must be none.
const written = new MutationObserver((records) => void (writes += records.length));

async function setUp(): Promise<SceneManager> {
  if (manager) return manager;
  replaceTiming({ whenIdle: (run) => setTimeout(run, 0) });
  const m = new SceneManager(document.getElementById('vue')!);
  let meta: TerrainMeta | null = null;
  const chunks: TerrainChunk[] = [];
  tileElevationGrid(seamountGrid(2000), undefined, { meta: (x) => (meta = x), chunk: (c) => chunks.push(c) });
  m.addLayer('t', { ...(meta as unknown as TerrainMeta), chunks } as TerrainMesh, { lon: -27.5, lat: 38.2, elevation: 0 });
  m.fitAll('t');
  while (m.warmUp.rendusSuspendus > 0 || !m.terrain.hasVisibleChunk()) await frame();
  manager = m;
  return m;
}

function stopVariant() {
  root?.unmount();
  root = null;
  clearInterval(poll);
  document.getElementById('texte')?.remove();
}

function startVariant(m: SceneManager, variant: Variant) {
  stopVariant();
  if (variant === 'poll') {
    poll = window.setInterval(() => {
      const info = m.getCursorInfo();
      // Kept so the call cannot be dropped as dead code.
      shownText = info ? String(info.localPosition.y) : '';
    }, READOUT_POLL_MS);
    return;
  }
  if (variant === 'text') {
    // The least a figure written every tick can cost: the poll, and one plain text node in a
    // contained box where the readout lies, given a new number each tick.
    const box = document.createElement('div');
    box.id = 'texte';
    box.style.cssText = 'position:fixed;left:12px;bottom:12px;width:240px;height:56px;contain:strict;color:#fff';
    const text = box.appendChild(document.createTextNode(''));
    document.getElementById('chrome')!.appendChild(box);
    let n = 0;
    poll = window.setInterval(() => {
      const info = m.getCursorInfo();
      text.nodeValue = String((n += 1));
      shownText = info ? String(info.localPosition.y) : '';
    }, READOUT_POLL_MS);
    return;
  }
  root = createRoot(document.getElementById('chrome')!);
  root.render(
    <Profiler
      id="readout"
      onRender={(_id, _phase, actual) => {
        commits += 1;
        commitMs += actual;
      }}
    >
      <CursorReadout sceneManager={m} />
    </Profiler>,
  );
}

/** Sweeps the pointer over the middle of the view along a slow figure eight; still = one spot. */
function startSweep(still: boolean) {
  clearInterval(sweep);
  const canvas = document.querySelector('#vue canvas') as HTMLCanvasElement;
  const box = canvas.getBoundingClientRect();
  let t = 0;
  sweep = window.setInterval(() => {
    t += still ? 0 : 0.016;
    const x = box.left + box.width * (0.5 + 0.15 * Math.sin(t));
    const y = box.top + box.height * (0.5 + 0.12 * Math.sin(2 * t));
    samples += 1;
    if (manager?.getCursorInfo()) overTerrain += 1;
    canvas.dispatchEvent(new PointerEvent('pointermove', { clientX: x, clientY: y, bubbles: true, pointerType: 'mouse' }));
  }, 16);
}

async function prepare(variant: Variant, still: boolean, drawing: boolean): Promise<void> {
  const m = await setUp();
  // Without drawing, what is left on the main thread is the hover picks and the ticks.
  if (!drawing) m.frameSteps.define('draw', null);
  startVariant(m, variant);
  startSweep(still);
  written.disconnect();
  // Let the variant settle: the first hover picks and the readout's first text.
  for (let i = 0; i < 20; i++) await frame();
  commits = 0;
  commitMs = 0;
  samples = 0;
  overTerrain = 0;
  tickMs = 0;
  ticks = 0;
  frames = 0;
  writes = 0;
  if (still) written.observe(document.getElementById('chrome')!, { subtree: true, characterData: true, childList: true, attributes: true });
}

function report() {
  return { commits, commitMs, frames, writes, overTerrain: overTerrain / Math.max(samples, 1), tickMs: tickMs / Math.max(ticks, 1), shownText };
}

function finish() {
  written.disconnect();
  stopVariant();
  clearInterval(sweep);
}

Object.assign(window, { readoutBench: { prepare, report, finish } });
