// The page of the vehicle labels' frame figure: the overlay over a stand-in scene whose 10 vehicles
// and 5 ghosts move half a pixel a frame, all on one screen point or spread over the view, against a
// bare frame callback that reads the same two maps and writes the same number of transforms.
import '../../web/shell/theme/theme.css';
import { createElement } from 'react';
import { createRoot, type Root } from 'react-dom/client';
import type { GhostScreenPosition, LabelScreenPosition } from '../../web/fleet/labels/labelsScene';
import { VehicleLabelsOverlay } from '../../web/fleet/labels/VehicleLabelsOverlay';
import type { VehicleState } from '../../web/fleet/vehicleState';

const VEHICLES = 10;
const GHOSTS = 5;
const view = document.getElementById('vue')!;
const container = view.appendChild(document.createElement('div'));
container.style.cssText = 'position:absolute;inset:0';
container.appendChild(document.createElement('canvas'));

const vehicles = Array.from({ length: VEHICLES }, (_, i) => ({ id: `v${i}`, name: `ROV ${i + 1}`, color: '#3b82f6', type: i === 0 ? ('vessel' as const) : ('rov' as const) }));
const positions = new Map<string, LabelScreenPosition>();
const ghosts = new Map<string, GhostScreenPosition>();
const scene = { container, getVehicleLabelScreenPositions: () => positions, getFantomeLabelScreenPositions: () => ghosts };
const source = {
  getRenderState: (id: string): VehicleState => ({
    vehicleId: id, timestamp: Date.now(), lat: 43, lon: 5, depth: 20, hasDepth: true, headingDeg: 90, pitchDeg: 0, rollDeg: 0, speedKn: 1, source: 'GGA',
  }),
};

/** Moves every point half a pixel from the frame before: `pile` puts them all on the view's centre. */
function place(frame: number, pile: boolean) {
  const shift = (frame % 40) * 0.5;
  for (let i = 0; i < VEHICLES + GHOSTS; i++) {
    const x = pile ? 640 + shift : 120 + (i % 5) * 230 + shift;
    const y = pile ? 360 : 120 + Math.floor(i / 5) * 220;
    if (i < VEHICLES) positions.set(`v${i}`, { x, y, taillePx: 6 });
    else ghosts.set(`fantome:${i}`, { x, y: y + 40, taillePx: 6, nom: `Ghost ${i}`, couleur: '#8b9098', type: 'rov' });
  }
}

// Every frame callback of the page is timed while recording; the driver moving the points is not.
const realFrame = window.requestAnimationFrame.bind(window);
let samples: number[] | null = null;
window.requestAnimationFrame = (callback) =>
  realFrame((t) => {
    const start = performance.now();
    callback(t);
    samples?.push(performance.now() - start);
  });

const nextFrames = (n: number) => new Promise<void>((done) => {
  const step = (left: number) => (left === 0 ? done() : realFrame(() => step(left - 1)));
  step(n);
});

function bare(): () => void {
  const boxes = Array.from({ length: VEHICLES + GHOSTS }, () => {
    const box = view.appendChild(document.createElement('div'));
    box.style.cssText = 'position:absolute;left:0;top:0;font:11px sans-serif';
    box.textContent = 'ROV 1';
    return box;
  });
  let handle = 0;
  const draw = () => {
    handle = window.requestAnimationFrame(draw);
    let i = 0;
    for (const map of [scene.getVehicleLabelScreenPositions(), scene.getFantomeLabelScreenPositions()]) {
      for (const p of map.values()) boxes[i++].style.transform = `translate(${Math.round(p.x + 15)}px, ${Math.round(p.y - 9)}px)`;
    }
  };
  handle = window.requestAnimationFrame(draw);
  return () => {
    cancelAnimationFrame(handle);
    for (const box of boxes) box.remove();
  };
}

declare global {
  interface Window {
    runLabelsBench(side: 'overlay' | 'bare', pile: boolean, frames: number): Promise<number[]>;
  }
}

window.runLabelsBench = async (side, pile, frames) => {
  let frame = 0;
  let driving = true;
  const drive = () => {
    if (!driving) return;
    place(frame++, pile);
    realFrame(drive);
  };
  drive();
  let root: Root | null = null;
  let stop: (() => void) | null = null;
  if (side === 'overlay') {
    root = createRoot(view.appendChild(document.createElement('div')));
    root.render(createElement(VehicleLabelsOverlay, { sceneManager: scene, vehicles, source }));
  } else stop = bare();
  // The labels rendered and measured before the timed frames.
  await new Promise((done) => setTimeout(done, 400));
  await nextFrames(5);
  samples = [];
  await nextFrames(frames);
  const got = samples;
  samples = null;
  driving = false;
  root?.unmount();
  stop?.();
  view.replaceChildren(container);
  return got;
};
