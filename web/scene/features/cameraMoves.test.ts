import * as THREE from 'three';
import { describe, expect, it, vi } from 'vitest';
import { CTD_CAST_LAYER, type CtdCastRenderer } from './ctdCasts';
import type { ImageryCompositor } from './imagery';
import type { ModelInstancesLayer } from './modelInstances';
import type { PoiMarkers } from './pointsOfInterest';
import { ORIGIN, recordingLayer, recordingOn, sceneHarness, slope } from './testing/sceneHarness';
import { noVehicles } from './vehicleSide';
import type { SceneManager } from '../SceneManager';

vi.mock('../webglRenderer', async () => {
  const { fakeRenderer } = await import('../testing/fakeEngine');
  return { createWebglRenderer: () => fakeRenderer() };
});

const scene = sceneHarness();
const near = (a: THREE.Vector3, b: THREE.Vector3) => a.distanceTo(b) < 1e-6;

/** Normalised device y of a point: above the centre of the screen when positive. */
function screenY(m: SceneManager, p: THREE.Vector3): number {
  m.camera.updateMatrixWorld();
  return p.clone().project(m.camera).y;
}

describe('camera moves', () => {
  it('looks straight down with north up, and north at the same tilt', () => {
    const m = scene.make();
    m.setCameraPose({ x: 300, y: 400, z: -100 }, { x: 10, y: -50, z: 20 });
    const target = m.controls.target.clone();
    const distance = m.camera.position.distanceTo(target);
    const tilt = m.camera.position.clone().sub(target).angleTo(new THREE.Vector3(0, 1, 0));
    m.topView();
    expect(m.camera.position.distanceTo(target)).toBeCloseTo(distance, 6);
    expect(m.camera.position.clone().sub(target).angleTo(new THREE.Vector3(0, 1, 0))).toBeCloseTo(0.001, 6);
    expect(m.camera.up.toArray()).toEqual([0, 0, -1]);
    expect(screenY(m, target.clone().add(new THREE.Vector3(0, 0, -50)))).toBeGreaterThan(0.05);
    m.northUpView();
    expect(m.camera.up.toArray()).toEqual([0, 1, 0]);
    m.setCameraPose({ x: 300, y: 400, z: -100 }, target);
    m.northUpView();
    const offset = m.camera.position.clone().sub(target);
    expect(offset.length()).toBeCloseTo(distance, 6);
    expect(offset.angleTo(new THREE.Vector3(0, 1, 0))).toBeCloseTo(tilt, 6);
    // South of the target, looking north.
    expect(offset.x).toBeCloseTo(0, 6);
    expect(offset.z).toBeGreaterThan(0);
  });

  it('goes back to the recorded reset view with up +y', () => {
    const m = scene.make();
    m.addLayer('site', slope, ORIGIN);
    m.fitAll();
    const home = [m.camera.position.clone(), m.controls.target.clone()];
    m.topView();
    m.setCameraPose({ x: 1, y: 2, z: 3 }, { x: 0, y: 0, z: 0 });
    m.resetView();
    expect(near(m.camera.position, home[0]) && near(m.controls.target, home[1])).toBe(true);
    expect(m.camera.up.toArray()).toEqual([0, 1, 0]);
    const focus = m.getCameraFocusPoint();
    focus.x += 100;
    expect(near(m.controls.target, home[1])).toBe(true);
  });

  it('captures the camera and target in geodetic terms through the layer projector', () => {
    const m = scene.make();
    m.addLayer('site', slope, { lon: 5, lat: 43, elevation: 0 });
    m.setCameraPose({ x: 120, y: -40, z: -300 }, { x: 20, y: -90, z: -250 });
    const key = m.captureCameraKeyframe('site')!;
    const projector = m.terrain.layers.get('site')!.projector!;
    const back = projector.toSceneLocal(key.cameraLon, key.cameraLat, key.cameraElevation);
    expect(new THREE.Vector3(...back).distanceTo(m.camera.position)).toBeLessThan(1e-3);
    const target = projector.toSceneLocal(key.targetLon, key.targetLat, key.targetElevation);
    expect(new THREE.Vector3(...target).distanceTo(new THREE.Vector3(20, -90, -250))).toBeLessThan(1e-3);
  });

  it('reports the view state with the width seen at the target', () => {
    const m = scene.make();
    m.setCameraPose({ x: 0, y: 60, z: 80 }, { x: 0, y: 0, z: 0 });
    const state = m.getVueEtat();
    expect(state.cible).toEqual({ x: 0, y: 0, z: 0 });
    expect(new THREE.Vector3(state.camera.x, state.camera.y, state.camera.z).distanceTo(new THREE.Vector3(0, 60, 80))).toBeLessThan(1e-6);
    expect(state.distance).toBeCloseTo(100, 9);
    expect(state.largeurVue).toBeCloseTo(200 * Math.tan((25 * Math.PI) / 180) * (1000 / 600), 9);
    m.camera.aspect = Number.NaN;
    expect(m.getVueEtat().largeurVue).toBeCloseTo(200 * Math.tan((25 * Math.PI) / 180), 9);
  });
});

describe('focusing one thing', () => {
  function focusScene() {
    const m = scene.make();
    m.addLayer('site', slope, ORIGIN);
    const at = new THREE.Vector3(100, -120, 40);
    const points: Record<string, THREE.Vector3> = { a: at, b: new THREE.Vector3(300, -100, 240) };
    recordingOn<PoiMarkers>(m.drawn.poiRenderer, {
      getMarkerPosition: (id: string) => points[id] ?? null,
      getBounds: (ids: readonly string[]) => {
        const box = new THREE.Box3();
        for (const id of ids) if (points[id]) box.expandByPoint(points[id]);
        return box.isEmpty() ? null : box;
      },
    });
    recordingOn<ModelInstancesLayer>(m.drawn.modelRenderer, { getInstancePosition: (id: string) => (id === 'wreck' ? at : null) });
    recordingLayer<CtdCastRenderer>(m, CTD_CAST_LAYER, {
      castBox: (id: string) => (id === 'cast' ? new THREE.Box3(new THREE.Vector3(0, -500, 0), new THREE.Vector3(2, -100, 2)) : null),
    });
    recordingOn<ImageryCompositor>(m.drawn.imageryTextures, {
      getLayerBounds: (id: string) => (id === 'mosaic' ? { boundsMin: [0, -200], boundsSize: [400, 200] } : null),
    });
    m.vehicleSide = { ...noVehicles(), drawnPosition: (id) => (id === 'rov' ? at : null), drawnSize: () => 3 };
    return { m, at };
  }

  const cases: [string, (m: SceneManager) => void, THREE.Vector3, THREE.Vector3][] = [
    ['a point', (m) => m.focusPoi('a'), new THREE.Vector3(136, -90, 88), new THREE.Vector3(100, -120, 40)],
    ['a single point of a list', (m) => m.focusPois(['a']), new THREE.Vector3(136, -90, 88), new THREE.Vector3(100, -120, 40)],
    ['a model', (m) => m.focusModel('wreck'), new THREE.Vector3(136, -90, 88), new THREE.Vector3(100, -120, 40)],
    // s = max(12 · 3, 20) = 36.
    ['a vehicle', (m) => m.focusVehicle('rov'), new THREE.Vector3(121.6, -102, 68.8), new THREE.Vector3(100, -120, 40)],
    // hh = 200, r = 200 / sin 25°.
    [
      'a cast',
      (m) => m.focusCtdCast('cast'),
      new THREE.Vector3(1 + (0.85 * 200) / Math.sin((25 * Math.PI) / 180), -300 + 50, 1 + (0.5 * 200) / Math.sin((25 * Math.PI) / 180)),
      new THREE.Vector3(1, -300, 1),
    ],
  ];

  it.each(cases)('%s', (_name, focus, position, target) => {
    const { m } = focusScene();
    focus(m);
    expect(m.camera.position.distanceTo(position)).toBeLessThan(1e-6);
    expect(m.controls.target.distanceTo(target)).toBeLessThan(1e-6);
    // The framed view becomes the reset view.
    expect(m.initialCameraPosition.distanceTo(position)).toBeLessThan(1e-6);
  });

  it('leaves the camera alone for things it does not hold', () => {
    const { m } = focusScene();
    const before = m.camera.position.clone();
    m.focusPoi('none');
    m.focusPois(['none', 'nothing']);
    m.focusModel('none');
    m.focusVehicle('none');
    m.focusCtdCast('none');
    m.focusImageryLayer('none', 'site');
    m.focusImageryLayer('mosaic', 'nowhere');
    expect(near(m.camera.position, before)).toBe(true);
  });

  it('frames several points from the current direction, and imagery from above', () => {
    const { m } = focusScene();
    m.setCameraPose({ x: 1000, y: 1000, z: 1000 }, { x: 0, y: 0, z: 0 });
    m.focusPois(['a', 'b']);
    expect(m.controls.target.distanceTo(new THREE.Vector3(200, -110, 140))).toBeLessThan(1e-6);
    const dir = m.camera.position.clone().sub(m.controls.target).normalize();
    expect(dir.distanceTo(new THREE.Vector3(1, 1, 1).normalize())).toBeLessThan(1e-6);
    m.focusImageryLayer('mosaic', 'site');
    expect(m.controls.target.x).toBeCloseTo(200, 6);
    expect(m.controls.target.z).toBeCloseTo(-100, 6);
    expect(m.camera.up.toArray()).toEqual([0, 0, -1]);
  });
});
