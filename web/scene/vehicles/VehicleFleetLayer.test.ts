import { readFileSync } from 'node:fs';
import path from 'node:path';
import * as THREE from 'three';
import { describe, expect, it, vi } from 'vitest';
import { ModelAssetCache } from '../models';
import { ROUTE_COLOUR, TRAIL_COLOUR, VehicleFleetLayer } from './VehicleFleetLayer';

const resources = path.resolve(__dirname, '../../..');
const fromDisk = async (file: string) => new Uint8Array(readFileSync(path.join(resources, file)));

/** The meshes that draw the fleet's models. */
const drawnBodies = (layer: VehicleFleetLayer) => layer.group.children.filter((o) => (o as THREE.InstancedMesh).isInstancedMesh) as THREE.InstancedMesh[];

function fleet(read = fromDisk) {
  const warn = vi.fn();
  const cache = new ModelAssetCache();
  return { layer: new VehicleFleetLayer({ cache, readResource: read, warn }), cache, warn };
}

describe('VehicleFleetLayer trails', () => {
  it.each([
    ['300 ms after the last point adds nothing', 300, 1, 1],
    ['500 ms after it adds a point', 500, 1, 2],
    ['a move under 1 cm adds nothing', 500, 0.009, 1],
  ])('%s', (_name, dt, dx, count) => {
    const { layer } = fleet();
    layer.ensurePresent('rov', 'rov');
    layer.appendTrailPoint('rov', 0, -10, 0, 1000, 2);
    layer.appendTrailPoint('rov', dx, -10, 0, 1000 + dt, 2);
    expect(layer.getTrailPoints('rov')).toHaveLength(count);
  });

  it('draws each run on its own, exaggerated, in one buffer that never grows', () => {
    const { layer } = fleet();
    layer.ensurePresent('rov', 'rov');
    const line = layer.group.children.find((o) => (o as THREE.LineSegments).isLineSegments) as THREE.LineSegments;
    const buffer = line.geometry.attributes.position.array;
    let t = 1000;
    for (const x of [0, 1, 2]) layer.appendTrailPoint('rov', x, -10, 0, (t += 500), 3);
    // A cut lets the next point in at once and starts a new run.
    layer.couperTrainee('rov');
    layer.appendTrailPoint('rov', 50, -10, 0, t + 1, 3);
    layer.appendTrailPoint('rov', 51, -10, 0, t + 200, 3);
    expect(layer.getTrailRuns('rov').map((r) => r.length)).toEqual([3, 1]);
    layer.appendTrailPoint('rov', 52, -10, 0, t + 501, 3);
    expect(line.geometry.drawRange.count).toBe(3 * 2);
    const xs = Array.from(line.geometry.attributes.position.array.slice(0, 18)).filter((_, i) => i % 3 === 0);
    expect(xs).toEqual([0, 1, 1, 2, 50, 52]);
    expect(line.geometry.attributes.position.array[1]).toBe(-30);
    expect(line.geometry.attributes.position.array).toBe(buffer);
    expect(line.visible).toBe(true);
    layer.setTrailVisible('rov', false);
    expect(line.visible).toBe(false);
  });

  it('draws an open or closed route and none from one point', () => {
    const { layer } = fleet();
    layer.ensurePresent('sim', 'rov');
    const lines = () => layer.group.children.filter((o) => (o as THREE.LineSegments).isLineSegments) as THREE.LineSegments[];
    const square = [{ x: 0, y: -5, z: 0 }, { x: 10, y: -5, z: 0 }, { x: 10, y: -5, z: 10 }];
    layer.setRoute('sim', square, true, 1);
    expect(lines()[0].geometry.drawRange.count).toBe(3 * 2);
    layer.setRoute('sim', square, false, 1);
    expect(lines()[0].geometry.drawRange.count).toBe(2 * 2);
    layer.setRoute('sim', square.slice(0, 1), false, 1);
    expect(lines()[0].visible).toBe(false);
  });

  it('colours each trail and route vertex as its own line, after the lines before it move', () => {
    const { layer } = fleet();
    const line = () => layer.group.children.find((o) => (o as THREE.LineSegments).isLineSegments) as THREE.LineSegments;
    const colours = () => {
      const attr = line().geometry.attributes.color as THREE.BufferAttribute;
      return Array.from({ length: line().geometry.drawRange.count }, (_, v) => new THREE.Color().fromBufferAttribute(attr, v).getHex());
    };
    layer.ensurePresent('a', 'rov');
    layer.setRoute('a', [{ x: 0, y: 0, z: 0 }, { x: 1, y: 0, z: 0 }], false, 1);
    expect(colours()).toEqual([ROUTE_COLOUR, ROUTE_COLOUR]);
    // The trail comes before the route in the buffer: the route's vertices move on and keep their colour.
    layer.appendTrailPoint('a', 0, -10, 0, 1000, 1);
    layer.appendTrailPoint('a', 5, -10, 0, 1500, 1);
    expect(colours()).toEqual([TRAIL_COLOUR, TRAIL_COLOUR, ROUTE_COLOUR, ROUTE_COLOUR]);
    const material = line().material as THREE.LineBasicMaterial;
    expect([material.vertexColors, material.color.getHex(), material.opacity, material.transparent]).toEqual([true, 0xffffff, 0.85, true]);
  });
});

describe('VehicleFleetLayer shared lines', () => {
  it('stand in its group only while a vehicle does, and draw every trail and route in one line', () => {
    const { layer } = fleet();
    const lines = () => layer.group.children.filter((o) => (o as THREE.LineSegments).isLineSegments) as THREE.LineSegments[];
    layer.ensurePresent('a', 'rov');
    layer.ensurePresent('b', 'rov');
    let t = 1000;
    for (const x of [0, 1, 2]) {
      layer.appendTrailPoint('a', x, -10, 0, (t += 500), 1);
      layer.appendTrailPoint('b', x + 10, -10, 0, t, 1);
    }
    expect(lines()).toHaveLength(1);
    expect(lines()[0].geometry.drawRange.count).toBe(2 * 2 * 2);
    layer.setVisible('a', false);
    expect(lines()[0].geometry.drawRange.count).toBe(2 * 2);
    // With the last vehicle, the renderer is told to let go of the line's buffers and program.
    const freed = vi.fn();
    (lines()[0].material as THREE.Material).addEventListener('dispose', freed);
    lines()[0].geometry.addEventListener('dispose', freed);
    layer.remove('a');
    expect(freed).not.toHaveBeenCalled();
    layer.remove('b');
    expect(freed).toHaveBeenCalledTimes(2);
    expect(lines()).toHaveLength(0);
    layer.ensurePresent('c', 'rov');
    expect(layer.group.children.slice(0, 1)).toEqual(lines());
  });
});

describe('VehicleFleetLayer built-in models', () => {
  it('attaches the type model once loaded, through one shared load', async () => {
    const read = vi.fn(fromDisk);
    const { layer, cache } = fleet(read);
    const attached = vi.fn();
    layer.onModelAttached(attached);
    layer.ensurePresent('boat', 'vessel');
    layer.ensurePresent('boat2', 'vessel');
    await Promise.all([layer.ensureDefaultModelLoaded('boat', 'vessel'), layer.ensureDefaultModelLoaded('boat2', 'vessel')]);
    expect(read).toHaveBeenCalledTimes(1);
    expect(layer.cleModele('boat')).toBe('__builtin__:vessel');
    expect(attached).toHaveBeenCalledTimes(2);
    // The vessel hull is drawn 80 m long with its keel on the node's origin.
    const node = layer.getRenderer('boat')!;
    node.setVisible(true);
    layer.remove('boat2');
    layer.group.updateMatrixWorld(true);
    const box = new THREE.Box3();
    for (const part of drawnBodies(layer)) box.union(new THREE.Box3().setFromObject(part));
    expect(box.max.z - box.min.z).toBeCloseTo(80, 3);
    expect(box.min.y).toBeCloseTo(0, 3);
    // The cache entry lives while a vehicle still uses it.
    layer.ensurePresent('boat2', 'vessel');
    await layer.ensureDefaultModelLoaded('boat2', 'vessel');
    layer.remove('boat');
    expect(cache.isAssetLoaded('__builtin__:vessel')).toBe(true);
    layer.remove('boat2');
    expect(cache.isAssetLoaded('__builtin__:vessel')).toBe(false);
  });

  it('draws every vehicle of a model in one call, its colour-only parts merged, as each is shown, and frees them with the last', async () => {
    const { layer } = fleet();
    const counts = () => {
      layer.group.updateMatrixWorld(true);
      return drawnBodies(layer).map((m) => m.count);
    };
    for (const id of ['a', 'b', 'c']) {
      layer.ensurePresent(id, 'rov');
      await layer.ensureDefaultModelLoaded(id, 'rov');
      layer.setVisible(id, true);
    }
    expect(counts()).toEqual([3]);
    layer.setVisible('a', false);
    layer.getRenderer('b')!.setTooSmall(true);
    expect(counts()).toEqual([1]);
    for (const id of ['a', 'b', 'c']) layer.remove(id);
    expect(drawnBodies(layer)).toEqual([]);
  });

  it('keeps the placeholder on a missing file, says so, and tries again next time', async () => {
    const read = vi.fn().mockRejectedValueOnce(new Error('No such file or directory (os error 2)')).mockImplementation(fromDisk);
    const { layer, warn } = fleet(read);
    layer.ensurePresent('rov', 'rov');
    await layer.ensureDefaultModelLoaded('rov', 'rov');
    expect(layer.getRenderer('rov')!.aUnModele).toBe(false);
    expect(warn).toHaveBeenCalledWith(
      'Failed to load the built-in model "resources/halvard_rov.glb" -- vehicles will show the placeholder cube instead.',
      expect.any(Error),
    );
    await layer.ensureDefaultModelLoaded('rov', 'rov');
    expect(layer.cleModele('rov')).toBe('__builtin__:rov');
  });
});
