import * as THREE from 'three';

/** Something a ray can be tested against, drawn with one vertical exaggeration. */
export interface RayTarget {
  exaggeration: number;
  /** First hit of the caster's current ray, in the target's true heights, or null. */
  test(raycaster: THREE.Raycaster): THREE.Intersection | null;
  /** Which layer the hit belongs to. */
  layerOf(hit: THREE.Intersection): string | null;
}

export interface TerrainRayHit {
  hit: THREE.Intersection;
  layerId: string;
  exaggeration: number;
  /** Camera to the drawn point. */
  distance: number;
}

/**
 * A ray against terrain drawn at exaggeration e, tested against its true
 * heights: the ray is squeezed by e instead of the geometry being stretched,
 * and the shared caster always gets its ray back.
 */
export function toucherRelief(raycaster: THREE.Raycaster, test: (r: THREE.Raycaster) => THREE.Intersection | null, e: number): THREE.Intersection | null {
  if (e === 1) return test(raycaster);
  const { origin, direction } = raycaster.ray;
  const ox = origin.y;
  const d = direction.clone();
  try {
    origin.y /= e;
    direction.y /= e;
    direction.normalize();
    return test(raycaster);
  } finally {
    origin.y = ox;
    direction.copy(d);
  }
}

/** Where a true-height hit is drawn. */
export const drawnPoint = (hit: THREE.Intersection, e: number): THREE.Vector3 => new THREE.Vector3(hit.point.x, hit.point.y * e, hit.point.z);

/** The nearest drawn hit among the targets, measured from the camera. */
export function nearestHit(raycaster: THREE.Raycaster, targets: readonly RayTarget[], camera: THREE.Vector3): TerrainRayHit | null {
  let best: TerrainRayHit | null = null;
  for (const target of targets) {
    const hit = toucherRelief(raycaster, (r) => target.test(r), target.exaggeration);
    if (!hit) continue;
    const layerId = target.layerOf(hit);
    if (layerId === null) continue;
    const distance = drawnPoint(hit, target.exaggeration).distanceTo(camera);
    if (!best || distance < best.distance) best = { hit, layerId, exaggeration: target.exaggeration, distance };
  }
  return best;
}

const _normalMatrix = new THREE.Matrix3();

/** The normal of the drawn, stretched surface at a true-height hit, or null without a face. */
export function drawnNormal(hit: THREE.Intersection, e: number): THREE.Vector3 | null {
  if (!hit.face) return null;
  const n = hit.face.normal.clone().applyMatrix3(_normalMatrix.getNormalMatrix(hit.object.matrixWorld)).normalize();
  n.y /= e;
  return n.lengthSq() > 0 ? n.normalize() : null;
}

/** The terrain hit, or the context surface's when it is nearer (or the terrain has none). */
export function terrainOrContext(
  raycaster: THREE.Raycaster,
  terrain: readonly RayTarget[],
  context: RayTarget | null,
  camera: THREE.Vector3,
): (TerrainRayHit & { source: 'primary' | 'gebco' }) | null {
  const onTerrain = nearestHit(raycaster, terrain, camera);
  const onContext = context ? nearestHit(raycaster, [context], camera) : null;
  if (onContext && (!onTerrain || onContext.distance < onTerrain.distance)) return { ...onContext, source: 'gebco' };
  return onTerrain ? { ...onTerrain, source: 'primary' } : null;
}
