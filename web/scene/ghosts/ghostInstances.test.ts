import * as THREE from 'three';
import { describe, expect, it } from 'vitest';
import { canInstanceGhost, GhostInstances, mergeGhostParts } from './ghostInstances';

const box = (x = 0) => {
  const m = new THREE.Mesh(new THREE.BoxGeometry(1, 2, 3), new THREE.MeshStandardMaterial({ color: 0xff0000 }));
  m.position.x = x;
  return m;
};
const group = (...children: THREE.Object3D[]) => new THREE.Group().add(...children);

describe('canInstanceGhost', () => {
  const morphed = box();
  morphed.geometry.morphAttributes.position = [morphed.geometry.attributes.position.clone()];
  const skinned = new THREE.SkinnedMesh(new THREE.BoxGeometry(), new THREE.MeshBasicMaterial());
  it.each([
    ['plain meshes of several materials', group(box(), new THREE.Mesh(new THREE.SphereGeometry(), new THREE.MeshBasicMaterial())), true],
    ['meshes beside a line and a light', group(box(), new THREE.Line(), new THREE.PointLight()), true],
    ['a bare mesh (no parts)', box(), false],
    ['nothing but a line', group(new THREE.Line()), false],
    ['a nested part', group(group(box())), false],
    ['a skinned part', group(skinned), false],
    ['a morphed part', group(morphed), false],
  ])('%s: %s', (_name, model, expected) => {
    expect(canInstanceGhost(model)).toBe(expected);
  });
});

describe('mergeGhostParts', () => {
  it('places every visible part in the model frame, with turned normals, zero where a part has none', () => {
    const turned = box(10);
    turned.rotation.z = Math.PI / 2;
    const bare = new THREE.Mesh(new THREE.BufferGeometry().setAttribute('position', new THREE.Float32BufferAttribute([0, 0, 0, 1, 0, 0, 0, 1, 0], 3)));
    const hidden = box(100);
    hidden.visible = false;
    const model = group(box(), turned, bare, hidden);
    const merged = mergeGhostParts(model);
    model.updateMatrixWorld(true);
    const want = new THREE.Box3();
    for (const part of [model.children[0], turned, bare]) want.expandByObject(part, true);
    merged.computeBoundingBox();
    expect(merged.boundingBox!.min.toArray().map((v) => +v.toFixed(5))).toEqual(want.min.toArray().map((v) => +v.toFixed(5)));
    expect(merged.boundingBox!.max.toArray().map((v) => +v.toFixed(5))).toEqual(want.max.toArray().map((v) => +v.toFixed(5)));
    expect(merged.index!.count).toBe(36 + 36 + 3);
    const normals = merged.getAttribute('normal');
    // The turned box's first face (+x) now faces +y.
    expect([normals.getX(24), normals.getY(24), normals.getZ(24)].map((v) => +v.toFixed(5) + 0)).toEqual([0, 1, 0]);
    expect([normals.getX(48), normals.getY(48), normals.getZ(48)]).toEqual([0, 0, 0]);
  });
});

describe('GhostInstances', () => {
  const tint = (hex: number) => new THREE.Color(hex);

  it('draws each shown anchor once in two meshes, tinted as asked, and uploads nothing while still', () => {
    const parent = new THREE.Group();
    const depth = new THREE.MeshBasicMaterial({ colorWrite: false });
    const set = new GhostInstances(group(box(), box(3)), parent, depth, 2);
    const holders = [0, 1, 2].map((i) => {
      const holder = new THREE.Group();
      holder.position.x = i * 50;
      holder.add(set.add(tint(0x110000 * (i + 1)), tint(0x000011 * (i + 1))));
      parent.add(holder);
      return holder;
    });
    holders[1].visible = false;
    parent.updateMatrixWorld(true);
    set.sync();
    const [depthMesh, body] = set.meshes;
    expect([depthMesh.count, body.count]).toEqual([2, 2]);
    expect(depthMesh.instanceMatrix).toBe(body.instanceMatrix);
    expect([depthMesh.renderOrder, body.renderOrder]).toEqual([20, 21]);
    const at = new THREE.Matrix4();
    body.getMatrixAt(1, at);
    expect(new THREE.Vector3().setFromMatrixPosition(at).x).toBe(100);
    const bodies = body.geometry.getAttribute('instanceBody') as THREE.InstancedBufferAttribute;
    expect(bodies.getX(1)).toBeCloseTo(tint(0x330000).r);
    // Still: nothing written again; moving: the matrices only.
    const version = body.instanceMatrix.version;
    set.sync();
    expect(body.instanceMatrix.version).toBe(version);
    const tints = bodies.version;
    holders[0].position.y = 5;
    parent.updateMatrixWorld(true);
    set.sync();
    expect([body.instanceMatrix.version, bodies.version]).toEqual([version + 1, tints]);
    // A tint or a move is written; a removed anchor leaves the count.
    set.setTint(holders[0].children[0], tint(0xffffff), tint(0xffffff));
    set.sync();
    expect(bodies.getX(0)).toBe(1);
    set.remove(holders[2].children[0]);
    holders[1].visible = true;
    parent.updateMatrixWorld(true);
    set.sync();
    expect(body.count).toBe(2);
    body.getMatrixAt(1, at);
    expect(new THREE.Vector3().setFromMatrixPosition(at).x).toBe(50);
    // The instance that came back in another slot brings its own tint.
    expect(bodies.getX(1)).toBeCloseTo(tint(0x220000).r);
    set.dispose();
    expect(parent.children.filter((o) => (o as THREE.InstancedMesh).isInstancedMesh)).toEqual([]);
  });
});
