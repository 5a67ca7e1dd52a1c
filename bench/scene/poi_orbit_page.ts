// The page the point orbit figures load: the bench seamount through the scene manager, with 10,000
// points on its seabed or none, the camera turning about the centre every frame. One frame's
// figure is its page-thread script time: performance.now around the loop's steps.
import * as THREE from 'three';
import { SceneManager } from '../../web/scene/index';
import { FrameSteps } from '../../web/scene/frameSteps';
import type { PoiInput } from '../../web/scene/pois/index';
import { seamountGrid } from '../terrain/benchGrid';
import { timeFrameSteps } from './frameStepTimes';
import { nextFrame, tiledSeamount } from './seamountScene';

const SIDE = 1000;
const LAYER = 'seamount';
let recording = false;
const frameTimes: number[] = [];
const stepTimes = timeFrameSteps(() => recording);

// Every step of a frame, the draw included, runs inside FrameSteps.run.
const run = FrameSteps.prototype.run;
FrameSteps.prototype.run = function (frame) {
  const start = performance.now();
  try {
    run.call(this, frame);
  } finally {
    if (recording) frameTimes.push(performance.now() - start);
  }
};

const { mesh, origin } = tiledSeamount(SIDE);
const grid = seamountGrid(SIDE);
const manager = new SceneManager(document.getElementById('vue')!);
manager.handleResize();
manager.addLayer(LAYER, mesh, origin);

/** 10,000 points at grid nodes on a fixed draw, on the seabed, every fifth 30 m above it. */
function points(n: number): { poi: PoiInput; layerId: string }[] {
  let seed = 11;
  const next = () => ((seed = (seed * 16807) % 2147483647) - 1) / 2147483646;
  const { width, height, lonMin, lonMax, latMin, latMax, elevations } = grid;
  return Array.from({ length: n }, (_, i) => {
    const c = Math.floor(next() * width);
    const r = Math.floor(next() * height);
    const ground = elevations[r * width + c];
    const poi: PoiInput = {
      id: `p${i}`,
      name: `Point ${i}`,
      longitude: lonMin + ((lonMax - lonMin) * c) / (width - 1),
      latitude: latMin + ((latMax - latMin) * r) / (height - 1),
      elevation: ground + (i % 5 === 0 ? 30 : 0),
      terrainElevation: ground,
      color: ['#ff8c1a', '#1aa3ff', '#3dd68c'][i % 3],
      visible: true,
      review: i % 7 === 0,
      dismissed: i % 11 === 0,
    };
    return { poi, layerId: LAYER };
  });
}
const crowd = points(10_000);

const quantile = (sorted: number[], q: number) => sorted[Math.min(sorted.length - 1, Math.floor(q * sorted.length))];

declare global {
  interface Window {
    poiOrbit(withPoints: boolean, frames: number): Promise<{ medianMs: number; p95Ms: number; steps: Record<string, number> }>;
  }
}

window.poiOrbit = async (withPoints, frames) => {
  manager.setPois(withPoints ? crowd : []);
  manager.fitAll(LAYER);
  const target = manager.controls.target.clone();
  const offset = manager.camera.position.clone().sub(target);
  const turn = (k: number) => {
    const p = offset.clone().applyAxisAngle(new THREE.Vector3(0, 1, 0), (k * Math.PI) / 360).add(target);
    manager.setCameraPose({ x: p.x, y: p.y, z: p.z }, { x: target.x, y: target.y, z: target.z });
  };
  for (let k = 0; k < 30; k++) {
    turn(k);
    await nextFrame();
  }
  frameTimes.length = 0;
  for (const k of Object.keys(stepTimes)) delete stepTimes[k];
  recording = true;
  for (let k = 0; k < frames; k++) {
    turn(30 + k);
    await nextFrame();
  }
  recording = false;
  const sorted = [...frameTimes].sort((a, b) => a - b);
  const steps = Object.fromEntries(Object.entries(stepTimes).map(([name, ms]) => [name, ms / frameTimes.length]));
  return { medianMs: quantile(sorted, 0.5), p95Ms: quantile(sorted, 0.95), steps };
};
