import * as THREE from 'three';
import { describe, expect, it } from 'vitest';
import { cellRaycast } from './cellRays';
import { chunkGeometry } from './chunkGeometry';
import { formulaTerrain } from './testing/formulaTerrain';

// A ridged chunk with overhang-free folds, so a grazing ray crosses several cells before it lands.
const terrain = formulaTerrain(65, 65, (x, z) => -200 + 40 * Math.sin(x / 37) * Math.cos(z / 23) + 0.05 * x);
const chunk = terrain.chunks[0];

let seed = 7;
const rnd = () => (seed = (seed * 16807) % 2147483647) / 2147483647;

function meshFor(side: THREE.Side, lod = 0): THREE.Mesh {
  const mesh = new THREE.Mesh(chunkGeometry(chunk, chunk.lods[lod], { normals: false }), new THREE.MeshBasicMaterial({ side }));
  mesh.updateMatrixWorld();
  return mesh;
}

function stock(mesh: THREE.Mesh, caster: THREE.Raycaster): THREE.Intersection | null {
  const hits: THREE.Intersection[] = [];
  THREE.Mesh.prototype.raycast.call(mesh, caster, hits);
  return hits.reduce<THREE.Intersection | null>((best, h) => (!best || h.distance < best.distance ? h : best), null);
}

function ours(mesh: THREE.Mesh, caster: THREE.Raycaster): THREE.Intersection | null {
  const hits: THREE.Intersection[] = [];
  cellRaycast(mesh, caster, hits);
  expect(hits.length).toBeLessThanOrEqual(1);
  return hits[0] ?? null;
}

describe('the cell walk on a chunk without a ray tree', () => {
  const box = meshFor(THREE.FrontSide).geometry.boundingBox!;
  const centre = box.getCenter(new THREE.Vector3());
  const size = box.getSize(new THREE.Vector3());
  const rays: Record<string, () => THREE.Ray> = {
    'straight down': () => new THREE.Ray(new THREE.Vector3(box.min.x + rnd() * size.x, 100, box.min.z + rnd() * size.z), new THREE.Vector3(0, -1, 0)),
    oblique: () => {
      const target = new THREE.Vector3(box.min.x + rnd() * size.x, -200, box.min.z + rnd() * size.z);
      const from = new THREE.Vector3(centre.x + (rnd() - 0.5) * 3000, 800, centre.z + (rnd() - 0.5) * 3000);
      return new THREE.Ray(from, target.sub(from).normalize());
    },
    grazing: () => {
      const a = rnd() * 2 * Math.PI;
      const from = new THREE.Vector3(centre.x + Math.cos(a) * 500, -150, centre.z + Math.sin(a) * 500);
      const to = new THREE.Vector3(box.min.x + rnd() * size.x, -230 + rnd() * 40, box.min.z + rnd() * size.z);
      return new THREE.Ray(from, to.sub(from).normalize());
    },
    'from below': () => new THREE.Ray(new THREE.Vector3(box.min.x + rnd() * size.x, -600, box.min.z + rnd() * size.z), new THREE.Vector3(0.1, 1, 0.05).normalize()),
  };
  const cases: [string, THREE.Side, number][] = [];
  for (const name of Object.keys(rays)) for (const side of [THREE.FrontSide, THREE.BackSide, THREE.DoubleSide]) cases.push([name, side, 0]);
  cases.push(['oblique', THREE.FrontSide, 2], ['grazing', THREE.FrontSide, 1]);

  it.each(cases)('%s rays, side %i, level %i: the same nearest hit as three', (name, side, lod) => {
    const mesh = meshFor(side, lod);
    const caster = new THREE.Raycaster();
    let hits = 0;
    for (let i = 0; i < 150; i++) {
      caster.ray.copy(rays[name]());
      const a = ours(mesh, caster);
      const b = stock(mesh, caster);
      expect(a === null).toBe(b === null);
      if (!a || !b) continue;
      hits += 1;
      expect(a.distance).toBeCloseTo(b.distance, 6);
      expect(a.point.distanceTo(b.point)).toBeLessThan(1e-6);
      // On a shared edge either triangle is the nearest.
      if (a.faceIndex !== b.faceIndex) continue;
      expect(a.face!.normal.distanceTo(b.face!.normal)).toBeLessThan(1e-9);
      expect(a.object).toBe(mesh);
    }
    if (name !== 'from below' || side !== THREE.FrontSide) expect(hits).toBeGreaterThan(0);
  });

  it('honours the caster near and far, and a moved mesh', () => {
    const mesh = meshFor(THREE.FrontSide);
    mesh.position.set(25, -10, 40);
    mesh.updateMatrixWorld();
    const caster = new THREE.Raycaster();
    for (let i = 0; i < 100; i++) {
      caster.ray.copy(rays.oblique());
      caster.ray.origin.add(mesh.position);
      const full = stock(mesh, caster);
      caster.near = full ? full.distance + 1 : 0;
      caster.far = full ? full.distance + 400 : Infinity;
      const a = ours(mesh, caster);
      const b = stock(mesh, caster);
      expect(a?.distance ?? null).toBeCloseTo(b?.distance ?? (null as unknown as number), 6);
      caster.near = 0;
      caster.far = Infinity;
    }
  });
});
