import * as THREE from 'three';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { applyTerrainStyle, defaultTerrainStyle } from '../../terrain';
import { replaceTiming } from '../pageTiming';
import { FIRST_TERRAIN_FRAME_MARK, SceneManager } from '../SceneManager';
import { installResizeObservers, manualFrames, setClientSize, type FakeRenderer } from '../testing/fakeEngine';
import { bowlTerrain } from './testing/formulaTerrain';

vi.mock('../webglRenderer', async () => {
  const { fakeRenderer } = await import('../testing/fakeEngine');
  return { createWebglRenderer: () => fakeRenderer() };
});

const bowl = bowlTerrain();
let frames: ReturnType<typeof manualFrames>;
let restoreTiming: () => void;
let container: HTMLElement;

beforeEach(() => {
  frames = manualFrames(1);
  restoreTiming = replaceTiming(frames.timing);
  installResizeObservers();
  container = document.createElement('div');
  setClientSize(container, 1000, 600);
  document.body.append(container);
});

afterEach(() => {
  restoreTiming();
  vi.unstubAllGlobals();
  vi.restoreAllMocks();
  container.remove();
  performance.clearMarks(FIRST_TERRAIN_FRAME_MARK);
});

describe('terrain layers in the scene manager', () => {
  it('marks the first frame holding a terrain chunk once', () => {
    const m = new SceneManager(container);
    frames.frame();
    expect(performance.getEntriesByName(FIRST_TERRAIN_FRAME_MARK)).toHaveLength(0);
    m.addLayer('bowl', bowl);
    frames.frame();
    m.addLayer('other', bowl);
    frames.frame();
    expect(performance.getEntriesByName(FIRST_TERRAIN_FRAME_MARK)).toHaveLength(1);
    m.dispose();
  });

  it('compiles one chunk of a layer, against the whole scene', async () => {
    const m = new SceneManager(container);
    const renderer = m.renderer as unknown as FakeRenderer;
    const walked: THREE.Object3D[] = [];
    renderer.compileAsync.mockImplementation(((root: THREE.Object3D, _camera: THREE.Camera, target: THREE.Object3D) => {
      expect(target).toBe(m.scene);
      root.traverse((o) => walked.push(o));
      return Promise.resolve();
    }) as never);
    m.addLayer('bowl', bowl);
    const layer = m.terrain.layers.get('bowl')!;
    void m.prechauffer();
    await Promise.resolve();
    await Promise.resolve();
    expect(layer.entries.length).toBe(16);
    expect(walked.filter((o) => layer.group.children.includes(o))).toHaveLength(1);
    m.dispose();
  });

  it('takes a whole terrain style through its setters', () => {
    const m = new SceneManager(container);
    m.addLayer('bowl', bowl);
    const layer = m.terrain.layers.get('bowl')!;
    const style = { ...defaultTerrainStyle({ heightGrid: bowl.heightGrid, elevationRange: bowl.elevationRange }), verticalExaggeration: 3, opacity: 0.5 };
    applyTerrainStyle(m, 'bowl', style, style);
    expect(layer.exaggeration).toBe(3);
    expect(layer.material.terrainUniforms.verticalExaggeration.value).toBe(3);
    expect(layer.prePass?.parent).toBe(layer.group);
    m.dispose();
  });

  it('fits the bowl beside a panel and pivots onto the seabed', () => {
    const m = new SceneManager(container);
    m.addLayer('bowl', bowl);
    m.setOcclusion(420, 0, 0);
    const before = m.camera.position.clone();
    m.fitAll('nope');
    expect(m.camera.position.equals(before)).toBe(true);
    m.fitAll();
    expect(m.camera.position.equals(before)).toBe(false);
    expect(m.initialCameraPosition.equals(m.camera.position)).toBe(true);
    // The target sits at seabed height, not in the water above it.
    const t = m.controls.target;
    expect(t.y).toBeGreaterThanOrEqual(bowl.elevationRange.min);
    expect(t.y).toBeLessThanOrEqual(bowl.elevationRange.max);
    m.dispose();
  });

  it('leaves the camera alone without an aspect or anything to frame', () => {
    const m = new SceneManager(container);
    const before = m.camera.position.clone();
    m.fitAll();
    m.addLayer('bowl', bowl);
    m.camera.aspect = Number.NaN;
    m.fitAll();
    expect(m.camera.position.equals(before)).toBe(true);
    m.dispose();
  });

  it('frames a measurement from above with north on top, and orbits from there with a level horizon', () => {
    const m = new SceneManager(container);
    m.addLayer('bowl', bowl);
    m.focusMeasurement('bowl', [{ x: 100, z: -50 }]);
    const screenUp = () => new THREE.Vector3(0, 1, 0).applyQuaternion(m.camera.quaternion);
    const screenRight = () => new THREE.Vector3(1, 0, 0).applyQuaternion(m.camera.quaternion);
    for (const at of [() => {}, () => frames.frame()]) {
      at();
      expect(screenUp().z).toBeLessThan(-0.99);
      expect(screenRight().x).toBeGreaterThan(0.99);
    }
    // A drag (its start as the controls announce it) tilting to 60° from the vertical and
    // turning to look west: the ground stays below.
    m.controls.dispatchEvent({ type: 'start' });
    expect(screenUp().z).toBeLessThan(-0.99);
    m.controls.rotateUp(-Math.PI / 3);
    m.controls.rotateLeft(Math.PI / 2);
    for (let i = 0; i < 200; i++) frames.frame();
    const offset = m.camera.position.clone().sub(m.controls.target).normalize();
    expect(offset.y).toBeCloseTo(0.5, 1);
    expect(Math.abs(screenRight().y)).toBeLessThan(1e-6);
    expect(screenUp().y).toBeGreaterThan(0.5);
    m.dispose();
  });

  it('frees the layers on disposal', () => {
    const m = new SceneManager(container);
    m.addLayer('bowl', bowl);
    const material = vi.spyOn(m.terrain.layers.get('bowl')!.material, 'dispose');
    m.dispose();
    expect(material).toHaveBeenCalledOnce();
    expect(m.terrain.layers.size).toBe(0);
    expect(m.scene.getObjectByName('terrain:bowl')).toBeUndefined();
  });

  it('builds the ray trees between frames', async () => {
    const m = new SceneManager(container);
    m.addLayer('bowl', bowl);
    await vi.waitFor(() => expect(m.terrain.pendingRayTrees).toBe(0), { timeout: 10_000 });
    const layer = m.terrain.layers.get('bowl')!;
    expect(layer.entries.every((e) => e.mesh.geometry.boundsTree)).toBe(true);
    expect(new THREE.Box3().setFromObject(layer.group).isEmpty()).toBe(false);
    m.dispose();
  });
});
