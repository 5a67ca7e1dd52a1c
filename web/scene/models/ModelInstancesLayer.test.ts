import { readFileSync } from 'node:fs';
import path from 'node:path';
import * as THREE from 'three';
import { describe, expect, it, vi } from 'vitest';
import { orientationQuaternion } from '../../geo';
import type { SceneManager } from '../SceneManager';
import type { ModelInstanceInput } from '../features/modelInstances';
import { ORIGIN, sceneHarness, slope } from '../features/testing/sceneHarness';

vi.mock('../webglRenderer', async () => {
  const { fakeRenderer } = await import('../testing/fakeEngine');
  return { createWebglRenderer: () => fakeRenderer() };
});

const scene = sceneHarness();
// The box's lowest point is 2 units above its own origin.
const box = () => new Uint8Array(readFileSync(path.resolve(__dirname, '../../../tests/fixtures/models/box.glb')));

const instance = (id: string, fields: Partial<ModelInstanceInput> = {}): ModelInstanceInput => ({
  id, modelAssetId: 'box', latitude: 0.0001, longitude: 0.0002, elevation: -100, headingDeg: 0, pitchDeg: 0, rollDeg: 0, displayScale: 1, visible: true, ...fields,
});

async function siteWithBox(): Promise<SceneManager> {
  const m = scene.make();
  m.addLayer('site', slope, ORIGIN);
  await m.ensureModelAssetLoaded('box', 'glb', box());
  return m;
}

const anchorOf = (m: SceneManager, i: ModelInstanceInput) => new THREE.Vector3(...m.terrain.layers.get('site')!.projector!.toSceneLocal(i.longitude, i.latitude, i.elevation));

describe('placed models', () => {
  it.each([1, 0.001, 40])('rests the lowest point on the anchor at scale %s', async (displayScale) => {
    const m = await siteWithBox();
    const placed = instance('a', { displayScale });
    m.upsertModelInstance(placed, 'site');
    const layer = m.drawn.modelRenderer;
    const group = layer.getInstanceGroup('a')!;
    group.updateMatrixWorld(true);
    const drawn = new THREE.Box3().setFromObject(group, true);
    const anchor = anchorOf(m, placed);
    expect(drawn.min.y).toBeCloseTo(anchor.y, 6);
    expect(drawn.max.y - drawn.min.y).toBeCloseTo(displayScale, 6);
    expect(layer.getInstancePosition('a')!.distanceTo(anchor)).toBeLessThan(1e-9);
  });

  it('turns by the orientation and lifts by the terrain exaggeration', async () => {
    const m = await siteWithBox();
    m.setLayerExaggeration('site', 2);
    const placed = instance('a', { headingDeg: 75, pitchDeg: -10, rollDeg: 20 });
    m.upsertModelInstance(placed, 'site');
    const group = m.drawn.modelRenderer.getInstanceGroup('a')!;
    expect(group.quaternion.angleTo(orientationQuaternion(75, -10, 20))).toBeLessThan(1e-9);
    expect(group.position.y).toBeCloseTo(anchorOf(m, placed).y * 2, 9);
  });

  it('draws nothing before its asset is loaded, and shares one parse between instances until the last goes', async () => {
    const m = await siteWithBox();
    const layer = m.drawn.modelRenderer;
    const cache = m.drawn.modelAssetCache;
    m.upsertModelInstance(instance('early', { modelAssetId: 'later' }), 'site');
    expect(layer.getInstanceGroup('early')).toBeNull();
    const parse = vi.spyOn(cache, 'ensureAssetLoaded');
    m.upsertModelInstance(instance('a'), 'site');
    m.upsertModelInstance(instance('b', { longitude: 0.0004 }), 'site');
    await m.ensureModelAssetLoaded('box', 'glb', box());
    expect(layer.isAssetLoaded('box')).toBe(true);
    // One parsed scene, cloned per instance: the meshes share its geometry.
    const meshes = ['a', 'b'].map((id) => layer.getClonedRoot(id)!.getObjectByProperty('isMesh', true) as THREE.Mesh);
    expect(meshes[0]).not.toBe(meshes[1]);
    expect(meshes[0].geometry).toBe(meshes[1].geometry);
    expect(parse.mock.results.length).toBe(1);
    m.removeModelInstance('a');
    expect(cache.isAssetLoaded('box')).toBe(true);
    m.removeModelInstance('b');
    expect(cache.isAssetLoaded('box')).toBe(false);
    expect(layer.getInstanceGroup('b')).toBeNull();
  });

  it('picks the nearest visible instance through the pointer, walking up from the mesh hit', async () => {
    const m = await siteWithBox();
    const near = instance('near', { elevation: -50 });
    m.upsertModelInstance(near, 'site');
    m.upsertModelInstance(instance('far', { elevation: -90 }), 'site');
    m.upsertModelInstance(instance('hidden', { elevation: -20, visible: false }), 'site');
    const above = anchorOf(m, near).add(new THREE.Vector3(0, 200, 0));
    const down = new THREE.Raycaster(above, new THREE.Vector3(0, -1, 0));
    expect(m.pointer.hooks.pickModel(down)).toBe('near');
    m.setModelLayerVisible(false);
    expect(m.pointer.hooks.pickModel(down)).toBeNull();
    m.setModelLayerVisible(true);
    const sideways = new THREE.Raycaster(above, new THREE.Vector3(1, 0, 0));
    expect(m.pointer.hooks.pickModel(sideways)).toBeNull();
  });

  it('boxes the selection in amber and follows the scale handle', async () => {
    const m = await siteWithBox();
    m.upsertModelInstance(instance('a'), 'site');
    m.setSelectedModel('a');
    const layer = m.drawn.modelRenderer;
    const box = layer.object.getObjectByName('modelSelection') as THREE.BoxHelper;
    expect((box.material as THREE.LineBasicMaterial).color.getHex()).toBe(0xffb020);
    layer.getClonedRoot('a')!.scale.setScalar(3);
    layer.updatePivotForScale('a', 3);
    layer.refreshSelectionHighlight();
    box.geometry.computeBoundingBox();
    expect(box.geometry.boundingBox!.max.y - box.geometry.boundingBox!.min.y).toBeCloseTo(3, 3);
    expect(box.geometry.boundingBox!.min.y).toBeCloseTo(anchorOf(m, instance('a')).y, 3);
    m.setSelectedModel(null);
    expect(layer.object.getObjectByName('modelSelection')).toBeUndefined();
  });

  it('stops answering the pointer and releases its assets once disposed', async () => {
    const m = await siteWithBox();
    m.upsertModelInstance(instance('a'), 'site');
    const layer = m.drawn.modelRenderer;
    const pick = vi.spyOn(layer, 'pick');
    const ray = new THREE.Raycaster(anchorOf(m, instance('a')).add(new THREE.Vector3(0, 200, 0)), new THREE.Vector3(0, -1, 0));
    expect(m.pointer.hooks.pickModel(ray)).toBe('a');
    layer.dispose();
    pick.mockClear();
    expect(m.pointer.hooks.pickModel(ray)).toBeNull();
    expect(pick).not.toHaveBeenCalled();
    expect(m.drawn.modelAssetCache.isAssetLoaded('box')).toBe(false);
  });
});
