import * as THREE from 'three';
import { describe, expect, it } from 'vitest';
import { CameraFovLayer } from './CameraFovLayer';

const apex = new THREE.Vector3(0, 10, 0);
const corners = [new THREE.Vector3(-2, 0, -1), new THREE.Vector3(2, 0, -1), new THREE.Vector3(-2, 0, 1), new THREE.Vector3(2, 0, 1)];

describe('camera view cones', () => {
  it('draws one translucent pyramid per vehicle over everything, updated in place', () => {
    const layer = new CameraFovLayer();
    layer.show('rov', apex, corners);
    const mesh = layer.cone('rov')!;
    expect(Array.from(mesh.geometry.index!.array)).toEqual([0, 1, 2, 0, 2, 4, 0, 4, 3, 0, 3, 1, 1, 2, 4, 1, 4, 3]);
    const m = mesh.material as THREE.MeshBasicMaterial;
    expect([m.color.getHex(), m.opacity, m.transparent, m.side, m.depthWrite, m.depthTest, mesh.renderOrder]).toEqual([
      0xffffff,
      0.2,
      true,
      THREE.DoubleSide,
      false,
      false,
      8,
    ]);
    const position = mesh.geometry.getAttribute('position');
    layer.show('rov', apex.clone().setY(20), corners);
    expect(layer.cone('rov')).toBe(mesh);
    expect(mesh.geometry.getAttribute('position')).toBe(position);
    expect([position.getY(0), position.getX(4), position.getZ(4)]).toEqual([20, 2, 1]);
    expect(mesh.geometry.boundingSphere!.radius).toBeGreaterThan(9);
  });

  it('hides, removes and is never picked', () => {
    const layer = new CameraFovLayer();
    layer.show('a', apex, corners);
    layer.show('b', apex, corners);
    const ray = new THREE.Raycaster(new THREE.Vector3(0, 50, 0), new THREE.Vector3(0, -1, 0));
    expect(ray.intersectObject(layer.group, true)).toEqual([]);
    layer.hide('a');
    expect([layer.cone('a')!.visible, layer.cone('b')!.visible]).toEqual([false, true]);
    layer.show('a', apex, corners);
    expect(layer.cone('a')!.visible).toBe(true);
    layer.remove('a');
    expect(layer.cone('a')).toBeUndefined();
    expect(layer.group.children).toHaveLength(1);
    layer.dispose();
    expect(layer.group.children).toHaveLength(0);
  });
});
