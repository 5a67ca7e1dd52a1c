import * as THREE from 'three';
import { describe, expect, it } from 'vitest';
import { canInstance, ModelInstances } from './modelInstances';

const box = () => new THREE.Mesh(new THREE.BoxGeometry(1, 1, 1), new THREE.MeshStandardMaterial());

function merged(): THREE.Group {
  const model = new THREE.Group();
  const hull = box();
  const mast = box();
  mast.position.set(0, 2, 0);
  model.add(hull, mast);
  model.scale.setScalar(0.5);
  return model;
}

describe('canInstance', () => {
  it.each([
    ['merged meshes', () => merged(), true],
    ['nothing in it', () => new THREE.Group(), false],
    ['a mesh with children', () => new THREE.Group().add(box().add(box())), false],
    ['a mesh of several materials', () => new THREE.Group().add(new THREE.Mesh(new THREE.BoxGeometry(), [new THREE.MeshBasicMaterial()])), false],
    ['a line beside a mesh', () => new THREE.Group().add(box(), new THREE.Line(new THREE.BufferGeometry())), false],
  ])('%s: %s', (_name, make, expected) => {
    expect(canInstance(make())).toBe(expected);
  });
});

describe('ModelInstances', () => {
  /** A parent away from the origin, and a vehicle node holding each anchor. */
  function scene(capacity?: number) {
    const parent = new THREE.Group();
    parent.position.set(100, 0, 0);
    const instances = new ModelInstances(merged(), parent, capacity);
    const place = (x: number) => {
      const node = new THREE.Group();
      node.position.set(x, 0, -5);
      const anchor = instances.add();
      node.add(anchor);
      parent.add(node);
      return { node, anchor };
    };
    return { parent, instances, place };
  }

  const drawnAt = (mesh: THREE.InstancedMesh, i: number) => new THREE.Vector3().setFromMatrixPosition(new THREE.Matrix4().fromArray(mesh.instanceMatrix.array, i * 16));

  it('draws each shown anchor where its node stands, with each part in its place, and skips hidden ones', () => {
    const { parent, instances, place } = scene();
    const a = place(10);
    const b = place(20);
    const c = place(30);
    b.node.visible = false;
    parent.updateMatrixWorld(true);
    instances.sync();
    const [hull, mast] = instances.meshes;
    expect(parent.children).toEqual(expect.arrayContaining([hull, mast]));
    expect([hull.count, mast.count]).toEqual([2, 2]);
    // In the parent's frame; the mast 2 m up at the model's half scale.
    expect(drawnAt(hull, 0).toArray()).toEqual([10, 0, -5]);
    expect(drawnAt(mast, 1).toArray()).toEqual([30, 1, -5]);
    // Culled as one: the bound holds every drawn part (the mast's top is 1.25 m up).
    for (const mesh of [hull, mast]) for (const x of [9.75, 30.25]) expect(mesh.boundingSphere!.containsPoint(new THREE.Vector3(x, 1.25, -5))).toBe(true);
    instances.remove(a.anchor);
    c.anchor.visible = false;
    parent.updateMatrixWorld(true);
    instances.sync();
    expect([hull.count, hull.visible]).toEqual([0, false]);
  });

  it('grows past its room keeping every anchor, and frees its meshes on dispose', () => {
    const { parent, instances, place } = scene(2);
    const first = instances.meshes;
    for (const x of [1, 2, 3]) place(x);
    parent.updateMatrixWorld(true);
    instances.sync();
    expect(instances.meshes[0]).not.toBe(first[0]);
    expect(first[0].parent).toBeNull();
    expect(instances.meshes[0].count).toBe(3);
    expect(drawnAt(instances.meshes[0], 2).x).toBe(3);
    const last = instances.meshes;
    instances.dispose();
    expect(last.every((m) => m.parent === null)).toBe(true);
  });
});
