import * as THREE from 'three';
import { describe, expect, it } from 'vitest';
import { screenSizePx, VehicleModelNode } from './VehicleModelNode';

/** World box of what is drawn: visible meshes only. */
function drawnBox(node: VehicleModelNode): THREE.Box3 {
  node.root.updateMatrixWorld(true);
  const box = new THREE.Box3();
  const visit = (o: THREE.Object3D) => {
    if (!o.visible) return;
    if ((o as THREE.Mesh).isMesh) box.expandByObject(o);
    else o.children.forEach(visit);
  };
  visit(node.body);
  return box;
}

describe('VehicleModelNode', () => {
  it('draws a 40 m vessel box at size 80 as 80 m long, keel at the state elevation, bow forward', () => {
    // Authored facing +z, off-centre, in its own units: 40 long (z), 10 high (y), 12 wide (x).
    const geometry = new THREE.BoxGeometry(12, 10, 40).translate(3, 5, 20);
    const bowMarker = new THREE.Mesh(new THREE.BoxGeometry(0.1, 0.1, 0.1));
    bowMarker.position.set(3, 5, 39.9);
    const model = new THREE.Group().add(new THREE.Mesh(geometry), bowMarker);
    const node = new VehicleModelNode({ displaySize: 80 });
    node.setModel(model, { min: { x: -3, y: 0, z: 0 }, max: { x: 9, y: 10, z: 40 } }, 'bottom');
    node.setTransform(new THREE.Vector3(100, -30, 50), 0);
    const box = drawnBox(node);
    expect(box.max.z - box.min.z).toBeCloseTo(80, 6);
    expect(box.min.y).toBeCloseTo(-30, 6);
    expect(box.max.y).toBeCloseTo(-10, 6);
    expect((box.min.x + box.max.x) / 2).toBeCloseTo(100, 6);
    expect((box.min.z + box.max.z) / 2).toBeCloseTo(50, 6);
    // Heading 0 faces north, scene −z: the bow is at the −z end.
    const bow = new THREE.Vector3().setFromMatrixPosition(bowMarker.matrixWorld);
    expect(bow.z).toBeCloseTo(50 - 2 * 19.9, 4);
  });

  it('centres other vehicles on their middle and turns them with the heading', () => {
    const model = new THREE.Mesh(new THREE.BoxGeometry(1.5, 1.2, 2).translate(0, 0.6, 0));
    const node = new VehicleModelNode();
    node.setModel(model, { min: { x: -0.75, y: 0, z: -1 }, max: { x: 0.75, y: 1.2, z: 1 } });
    node.setTransform(new THREE.Vector3(0, 0, 0), 90);
    const box = drawnBox(node);
    // 8 m along its length, now lying east-west.
    expect(box.max.x - box.min.x).toBeCloseTo(8, 6);
    expect((box.min.y + box.max.y) / 2).toBeCloseTo(0, 6);
  });

  it('shows the placeholder until a model comes and again once it goes', () => {
    const node = new VehicleModelNode({ displaySize: 4 });
    // The cube spans z ±0.5, the nose reaches −(0.85 + 0.35): scaled by 4.
    expect([drawnBox(node).min.z, drawnBox(node).max.z]).toEqual([expect.closeTo(-4.8, 6), expect.closeTo(2, 6)]);
    expect(node.aUnModele).toBe(false);
    node.setModel(new THREE.Mesh(new THREE.BoxGeometry(1, 1, 1)), { min: { x: -0.5, y: -0.5, z: -0.5 }, max: { x: 0.5, y: 0.5, z: 0.5 } });
    expect(drawnBox(node).max.x - drawnBox(node).min.x).toBeCloseTo(4, 6);
    node.clearModel();
    expect(node.aUnModele).toBe(false);
    expect(new VehicleModelNode({ repli: false }).body.children[1].visible).toBe(false);
    node.setDisplaySize(0);
    expect(node.getDisplaySize()).toBe(0.01);
  });
});

describe('screenSizePx', () => {
  it.each([
    ['1 m at 2 km, 50°, 900 px', 1, 900, 2000, 50, 0.48],
    ['8 m at 100 m', 8, 900, 100, 50, 77.2],
    ['behind the camera', 1, 900, -5, 50, 0],
    ['no view height', 1, 0, 10, 50, 0],
  ])('%s', (_name, size, height, depth, fov, px) => {
    expect(screenSizePx(size, height, depth, fov)).toBeCloseTo(px, 1);
  });
});
