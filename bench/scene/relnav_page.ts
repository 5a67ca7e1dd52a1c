// The page of the link-line frame figure: a seamount terrain with 10 circling vehicles drawn by the
// scene manager, 45 visible pairs handed to the relative navigation, or none, in alternating blocks.
import * as THREE from 'three';
import type { RelativePosition, VehicleState } from '../../web/fleet/index';
import { replaceTiming, SceneManager } from '../../web/scene/index';
import { timeFrameSteps } from './frameStepTimes';
import { nextFrame, tiledSeamount } from './seamountScene';

let manager: SceneManager;
let recording = false;
let samples: number[] = [];
// With ?profile=steps, the relative navigation's own step and the draw, summed while recording.
const steps = timeFrameSteps(() => recording);
const VEHICLES = 10;

function pairs(): RelativePosition[] {
  const list: RelativePosition[] = [];
  for (let i = 0; i < VEHICLES; i++) {
    for (let j = i + 1; j < VEHICLES; j++) {
      const close = (i + j) % 3 === 0;
      list.push({
        a: `v${i}`, b: `v${j}`, typeA: 'rov', typeB: 'rov', aPositionValid: true, bPositionValid: true, timestamp: 0,
        horizontalRangeM: close ? 10 : 300, slantRangeM: close ? 10 : 300, verticalSeparationM: 0, trueBearingDeg: 0,
        relativeBearingFromADeg: 0, relativeBearingFromBDeg: 0, rangeRateMPerS: -1, trend: (i + j) % 2 ? 'closing' : 'unknown',
        rangeRateMetric: 'slant', horizontalCpa: null, threeDCpa: null,
        validity: { horizontal: true, slant: true, vertical: true, bearing: true, relativeBearingFromA: true, relativeBearingFromB: true, rangeRate: true },
      });
    }
  }
  return list;
}

async function setUp(): Promise<void> {
  const { mesh, origin } = tiledSeamount(1000);
  replaceTiming({
    requestFrame: (step) =>
      requestAnimationFrame((t) => {
        const start = performance.now();
        step(t);
        if (recording) samples.push(performance.now() - start);
      }),
  });
  manager = new SceneManager(document.getElementById('vue')!);
  manager.addLayer('t', mesh, origin);
  const projector = manager.repere('t')!.projector;
  const world = projector;
  manager.setWorldProjector(world);
  const [cx, , cz] = projector.toSceneLocal(origin.lon + 0.2, origin.lat + 0.2, 0);
  for (let i = 0; i < VEHICLES; i++) {
    const id = `v${i}`;
    manager.addVehicleRenderEntry(id, 'rov');
    manager.setVehicleLayer(id, 't');
    manager.setVehicleStateProvider(id, (): VehicleState => {
      const now = Date.now();
      const a = (now / 60_000) * 2 * Math.PI + i;
      const g = projector.toGeodetic(cx + 300 * Math.cos(a) + i * 40, -(cz + 300 * Math.sin(a)), 0);
      return { vehicleId: id, timestamp: now, positionTimestamp: now, lat: g.lat, lon: g.lon, depth: 100, hasDepth: true, headingDeg: 0, pitchDeg: 0, rollDeg: 0, speedKn: 2, source: 'GGA' };
    });
  }
  manager.camera.position.set(cx, 1500, cz + 1500);
  manager.controls.target.set(cx, -100, cz);
  manager.controls.update();
  for (let i = 0; i < 30; i++) await nextFrame();
}

const ready = setUp();

/** The median frame script time over `frames` frames with the 45 pairs or none, and the geometries before and after. */
async function runRelnavBench(withPairs: boolean, frames: number) {
  await ready;
  manager.setRelativeNavigationState(withPairs ? pairs() : []);
  for (let i = 0; i < 5; i++) await nextFrame();
  const before = manager.renderer.info.memory.geometries;
  samples = [];
  for (const k of Object.keys(steps)) delete steps[k];
  recording = true;
  for (let i = 0; i < frames; i++) await nextFrame();
  recording = false;
  const sorted = [...samples].sort((x, y) => x - y);
  const perFrame = (name: string) => (steps[name] ?? 0) / frames;
  return {
    medianMs: sorted[Math.floor(sorted.length / 2)],
    stepMs: perFrame('relativeNavigation'),
    drawMs: perFrame('draw'),
    geometriesBefore: before,
    geometriesAfter: manager.renderer.info.memory.geometries,
  };
}

declare global {
  interface Window {
    runRelnavBench: typeof runRelnavBench;
  }
}
window.runRelnavBench = runRelnavBench;
void THREE;
