import * as THREE from 'three';
import { MeshBVH, acceleratedRaycast } from 'three-mesh-bvh';
import { describe, expect, it } from 'vitest';
import { SightRays } from './sightRays';

/** A 100 m square at height y facing up, with its ray tree, as a sight chunk has. */
function square(y: number, withTree = true): THREE.Mesh {
  const geometry = new THREE.PlaneGeometry(100, 100, 4, 4).rotateX(-Math.PI / 2).translate(0, y, 0);
  geometry.computeBoundingBox();
  if (withTree) geometry.boundsTree = new MeshBVH(geometry);
  const mesh = new THREE.Mesh(geometry, new THREE.MeshBasicMaterial({ side: THREE.DoubleSide }));
  mesh.raycast = acceleratedRaycast;
  mesh.updateMatrixWorld();
  return mesh;
}

const down = () => new THREE.Raycaster(new THREE.Vector3(10, 50, 10), new THREE.Vector3(0, -1, 0));

describe('SightRays', () => {
  it.each([
    ['with ray trees', true],
    ['through the cell walk', false],
  ])('gives the nearest of stacked surfaces %s', (_name, withTree) => {
    const rays = new SightRays();
    const hit = rays.intersect('L', [square(-30, withTree), square(0, withTree), square(-10, withTree)], down());
    expect(hit?.point.y).toBeCloseTo(0);
    expect(hit?.distance).toBeCloseTo(50);
  });

  it.each([undefined, false, true])('leaves the shared raycaster as it found it (firstHitOnly %s), also when a mesh throws', (before) => {
    const rays = new SightRays();
    const raycaster = down() as THREE.Raycaster & { firstHitOnly?: boolean };
    raycaster.firstHitOnly = before;
    rays.intersect('L', [square(0)], raycaster);
    expect(raycaster.firstHitOnly).toBe(before);
    const broken = square(0);
    broken.raycast = () => {
      throw new Error('broken');
    };
    expect(() => rays.intersect('M', [broken], raycaster)).toThrow('broken');
    expect(raycaster.firstHitOnly).toBe(before);
  });
});
