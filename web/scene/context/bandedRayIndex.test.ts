import * as THREE from 'three';
import { describe, expect, it } from 'vitest';
import { BandedRayIndex } from './bandedRayIndex';

// A rippled n × n grid, 10 m apart, triangles in row order.
function rippledGrid(n: number) {
  const positions = new Float32Array(n * n * 3);
  for (let r = 0; r < n; r++)
    for (let c = 0; c < n; c++) {
      const i = (r * n + c) * 3;
      positions[i] = c * 10;
      positions[i + 1] = -500 + 30 * Math.sin(c / 5) * Math.cos(r / 7);
      positions[i + 2] = r * 10;
    }
  const indices = new Uint32Array((n - 1) * (n - 1) * 6);
  let k = 0;
  for (let r = 0; r < n - 1; r++)
    for (let c = 0; c < n - 1; c++) {
      const a = r * n + c;
      indices.set([a, a + n, a + 1, a + 1, a + n, a + n + 1], k);
      k += 6;
    }
  return { positions, indices, triangleCount: indices.length / 3 };
}

describe('BandedRayIndex', () => {
  const n = 60;
  const mesh = rippledGrid(n);
  const reference = new THREE.Mesh(
    (() => {
      const g = new THREE.BufferGeometry();
      g.setAttribute('position', new THREE.BufferAttribute(mesh.positions, 3));
      g.setIndex(new THREE.BufferAttribute(mesh.indices.slice(), 1));
      return g;
    })(),
    new THREE.MeshBasicMaterial({ side: THREE.DoubleSide }),
  );
  // Band-sized rays: one down through every band, and slanted ones crossing bands.
  const rays: THREE.Ray[] = [];
  for (let r = 2; r < n - 2; r += 3) rays.push(new THREE.Ray(new THREE.Vector3(r * 7.3, 0, r * 9.7), new THREE.Vector3(0, -1, 0)));
  rays.push(new THREE.Ray(new THREE.Vector3(-50, -300, -50), new THREE.Vector3(1, -0.4, 1).normalize()));
  rays.push(new THREE.Ray(new THREE.Vector3(700, -450, 20), new THREE.Vector3(-1, -0.05, 0.6).normalize()));
  rays.push(new THREE.Ray(new THREE.Vector3(100, 0, 100), new THREE.Vector3(0, 1, 0)));

  const threeHit = (ray: THREE.Ray) => {
    const hits = new THREE.Raycaster(ray.origin, ray.direction).intersectObject(reference);
    return hits[0] ?? null;
  };

  it('answers as three does on every band, before, during and after building its trees', () => {
    const index = new BandedRayIndex(mesh, 500);
    expect(index.bandCount).toBe(Math.ceil(mesh.triangleCount / 500));
    const check = () => {
      for (const ray of rays) {
        const want = threeHit(ray);
        const got = index.intersect(ray);
        if (!want) expect(got).toBeNull();
        else {
          expect(got).not.toBeNull();
          expect(got!.distance).toBeCloseTo(want.distance, 4);
          expect(got!.point.distanceTo(want.point)).toBeLessThan(1e-3);
        }
      }
    };
    check();
    let clock = 0;
    index.buildSlice(() => (clock += 1), 2);
    expect(index.pendingBands).toBeGreaterThan(0);
    check();
    while (index.buildSlice(() => (clock += 1), 5) > 0);
    expect(index.pendingBands).toBe(0);
    check();
    // The mesh's own index stays as it was: the drawn surface shares it.
    expect([...mesh.indices.subarray(0, 6)]).toEqual([0, n, 1, 1, n, n + 1]);
  });

  it('gives each band a tree no larger than the band', () => {
    const index = new BandedRayIndex(mesh, 500);
    while (index.buildSlice(() => 0, 0) > 0);
    // A band-sized indirect buffer is 2 bytes a triangle here, plus the nodes.
    expect(index.treeBytes()).toBeLessThan(mesh.triangleCount * (2 + 2 * 32));
    expect(index.treeBytes()).toBeGreaterThan(0);
  });

  it('samples heights under a point and nothing off the mesh', () => {
    const index = new BandedRayIndex(mesh);
    while (index.buildSlice(() => 0, 0) > 0);
    const y = index.heightAt(123, 321);
    expect(y).not.toBeNull();
    const want = threeHit(new THREE.Ray(new THREE.Vector3(123, 0, 321), new THREE.Vector3(0, -1, 0)))!.point.y;
    expect(y!).toBeCloseTo(want, 4);
    expect(index.heightAt(-100, 50)).toBeNull();
  });
});
