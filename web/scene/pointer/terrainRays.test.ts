import * as THREE from 'three';
import { describe, expect, it } from 'vitest';
import { drawnNormal, drawnPoint, nearestHit, terrainOrContext, toucherRelief, type RayTarget } from './terrainRays';
import { TerrainCursorRing } from './TerrainCursorRing';

/** A slope in true heights: y = base + 0.5·x over [−500, 500]². */
function slope(base: number): THREE.Mesh {
  const g = new THREE.PlaneGeometry(1000, 1000, 4, 4).rotateX(-Math.PI / 2);
  const p = g.attributes.position;
  for (let i = 0; i < p.count; i++) p.setY(i, base + 0.5 * p.getX(i));
  g.computeVertexNormals();
  const mesh = new THREE.Mesh(g, new THREE.MeshBasicMaterial({ side: THREE.DoubleSide }));
  mesh.updateMatrixWorld(true);
  return mesh;
}

const target = (mesh: THREE.Mesh, e: number, id = 'L'): RayTarget => ({
  exaggeration: e,
  test: (r) => r.intersectObject(mesh, false)[0] ?? null,
  layerOf: () => id,
});

/** A ray from the camera through the drawn point of true (x, y, z) at exaggeration e. */
function rayAt(camera: THREE.Vector3, x: number, y: number, z: number, e: number): THREE.Raycaster {
  const r = new THREE.Raycaster();
  r.set(camera, new THREE.Vector3(x, y * e, z).sub(camera).normalize());
  return r;
}

describe('squeezed terrain rays', () => {
  const camera = new THREE.Vector3(-300, 200, 400);

  it('answers true heights under exaggeration 4, with the ring drawn at 4×', () => {
    const mesh = slope(-100);
    // True height at x = 40 is −80.
    const r = rayAt(camera, 40, -80, 10, 4);
    const before = r.ray.clone();
    const found = nearestHit(r, [target(mesh, 4)], camera)!;
    expect(found.hit.point.x).toBeCloseTo(40, 6);
    expect(found.hit.point.y).toBeCloseTo(-80, 6);
    expect(found.distance).toBeCloseTo(drawnPoint(found.hit, 4).distanceTo(camera), 9);
    expect(r.ray.equals(before)).toBe(true);
    // Drawn slope is 4 × 0.5 = 2: its normal leans that much more.
    const n = drawnNormal(found.hit, 4)!;
    expect(n.x / n.y).toBeCloseTo(-2, 6);
    const ring = new TerrainCursorRing();
    ring.poser(drawnPoint(found.hit, 4), n);
    expect(ring.group.position.y).toBeCloseTo(-320 + 0.35 * n.y, 6);
    const face = new THREE.Vector3(0, 0, 1).applyQuaternion(ring.group.quaternion);
    expect(face.distanceTo(n)).toBeLessThan(1e-9);
    const above = new THREE.PerspectiveCamera();
    above.position.set(40, 1000 - 320, 10);
    ring.mettreAEchelle(above);
    expect(ring.group.scale.x).toBeCloseTo(1000 * 0.017, 3);
  });

  it('puts the shared ray back when the test throws', () => {
    const r = rayAt(camera, 0, -100, 0, 3);
    const before = r.ray.clone();
    expect(() =>
      toucherRelief(r, () => {
        throw new Error('boom');
      }, 3),
    ).toThrow('boom');
    expect(r.ray.equals(before)).toBe(true);
  });

  it('prefers a nearer context surface and reports it as such', () => {
    const survey = slope(-100);
    const context = slope(-60);
    const r = rayAt(camera, 0, -60, 0, 2);
    const near = terrainOrContext(r, [target(survey, 2)], target(context, 2, 'ref'), camera)!;
    expect([near.source, near.layerId]).toEqual(['gebco', 'ref']);
    expect(near.hit.point.y).toBeCloseTo(-60, 6);
    const r2 = rayAt(camera, 0, -60, 0, 2);
    expect(terrainOrContext(r2, [target(survey, 2)], null, camera)!.source).toBe('primary');
    expect(terrainOrContext(r2, [], null, camera)).toBeNull();
  });
});
