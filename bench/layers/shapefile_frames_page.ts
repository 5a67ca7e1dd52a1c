// The page the shapefile drawing figure loads: the bench seamount through the scene manager, with a
// shapefile of 100,000 survey lines (20 vertices each) draped on it or without it, the camera turning
// about the centre every frame. One frame's figure is its page-thread script time: performance.now
// around the loop's steps (the draw call included).
import * as THREE from 'three';
import { SceneManager } from '../../web/scene/index';
import { FrameSteps } from '../../web/scene/frameSteps';
import { flattenVectorFeatures } from '../../web/layers/vector/flattenVectorFeatures';
import type { VectorFeature } from '../../web/layers/vector/types';
import { seamountGrid } from '../terrain/benchGrid';
import { timeFrameSteps } from '../scene/frameStepTimes';
import { nextFrame, tiledSeamount } from '../scene/seamountScene';

const SIDE = 1000;
const LAYER = 'seamount';
const VECTOR = 'survey';
const POINTS = 20;
const EARTH_RADIUS_M = 6_371_000;
let recording = false;
const frameTimes: number[] = [];
const stepTimes = timeFrameSteps(() => recording);

const run = FrameSteps.prototype.run;
FrameSteps.prototype.run = function (frame) {
  const start = performance.now();
  try {
    run.call(this, frame);
  } finally {
    if (recording) frameTimes.push(performance.now() - start);
  }
};

const { mesh } = tiledSeamount(SIDE);
const grid = seamountGrid(SIDE);
const manager = new SceneManager(document.getElementById('vue')!);
manager.handleResize();
// The frame at the grid's centre, where the tiler places the mesh, so lon/lat land on the seabed.
manager.addLayer(LAYER, mesh, { lon: (grid.lonMin + grid.lonMax) / 2, lat: (grid.latMin + grid.latMax) / 2, elevation: 0 });

// The seabed from the grid itself (nearest node), so every vertex lies on it whatever level of
// detail is loaded; the same heights the viewer's sampler answers to within the sounding noise.
const { width, height, lonMin, lonMax, latMin, latMax, elevations } = grid;
const gridHeight = (lon: number, lat: number) => {
  const c = Math.round(((lon - lonMin) / (lonMax - lonMin)) * (width - 1));
  const r = Math.round(((lat - latMin) / (latMax - latMin)) * (height - 1));
  return elevations[Math.min(height - 1, Math.max(0, r)) * width + Math.min(width - 1, Math.max(0, c))];
};

/** `lines` survey lines of 20 vertices in rows over the seamount's middle degree. */
function survey(lines: number): VectorFeature[] {
  const perRow = Math.ceil(Math.sqrt(lines));
  const span = 1;
  const step = span / perRow;
  const lon0 = (lonMin + lonMax) / 2 - span / 2;
  const lat0 = (latMin + latMax) / 2 - span / 2;
  return Array.from({ length: lines }, (_, i) => {
    const x0 = lon0 + (i % perRow) * step;
    const y0 = lat0 + Math.floor(i / perRow) * step;
    const coordinates = Array.from({ length: POINTS }, (_, p): [number, number] => [x0 + (p * step * 0.9) / POINTS, y0 + (p % 2) * step * 0.1]);
    return { geometry: { type: 'LineString', coordinates }, properties: { line: i } } as unknown as VectorFeature;
  });
}

const quantile = (sorted: number[], q: number) => sorted[Math.min(sorted.length - 1, Math.floor(q * sorted.length))];
let parts: ReturnType<typeof flattenVectorFeatures> | null = null;

declare global {
  interface Window {
    shapefileFrames(withLayer: boolean, frames: number, lines: number): Promise<{ medianMs: number; p95Ms: number; steps: Record<string, number> }>;
  }
}

window.shapefileFrames = async (withLayer, frames, lines) => {
  if (withLayer) {
    // The seabed under each vertex from the grid's node, lowered by the tangent frame's curvature
    // drop, as the terrain's own sampler answers it; a pick ray per vertex would take minutes.
    let at: [number, number] = [0, 0];
    parts ??= flattenVectorFeatures(
      survey(lines),
      'polyline',
      (lon, lat) => ((at = [lon, lat]), manager.projectLonLatToSceneXZ(LAYER, lon, lat)),
      (x, z) => gridHeight(at[0], at[1]) - (x * x + z * z) / (2 * EARTH_RADIUS_M),
    );
    manager.setVectorLayer({ id: VECTOR, geometryType: 'polyline', parts, color: '#e8b83c', opacity: 1, visible: true }, LAYER);
  } else {
    manager.removeVectorLayer(VECTOR);
  }
  manager.fitAll(LAYER);
  const target = manager.controls.target.clone();
  // Closer than the whole terrain and oblique, so the lines fill the view.
  const offset = manager.camera.position.clone().sub(target).multiplyScalar(0.45);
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
