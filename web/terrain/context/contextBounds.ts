import type { EnuProjector } from '../../geo';
import type { GeoBounds } from '../elevationGrid';

export interface Range {
  min: number;
  max: number;
}

export interface SceneBox {
  minX: number;
  maxX: number;
  minZ: number;
  maxZ: number;
}

/** The scene box of a lon/lat box's four corners at elevation 0. */
export function sceneBoxOf(lonRange: Range, latRange: Range, projector: Pick<EnuProjector, 'toSceneLocal'>): SceneBox {
  const box = { minX: Infinity, maxX: -Infinity, minZ: Infinity, maxZ: -Infinity };
  for (const lon of [lonRange.min, lonRange.max]) {
    for (const lat of [latRange.min, latRange.max]) {
      const [x, , z] = projector.toSceneLocal(lon, lat, 0);
      box.minX = Math.min(box.minX, x);
      box.maxX = Math.max(box.maxX, x);
      box.minZ = Math.min(box.minZ, z);
      box.maxZ = Math.max(box.maxZ, z);
    }
  }
  return box;
}

/** The survey box widened by the margin on every side, back in lon/lat. */
export function gebcoContextBounds(lonRange: Range, latRange: Range, marginMeters: number, projector: EnuProjector): GeoBounds {
  const box = sceneBoxOf(lonRange, latRange, projector);
  const out = { latMin: Infinity, latMax: -Infinity, lonMin: Infinity, lonMax: -Infinity };
  for (const x of [box.minX - marginMeters, box.maxX + marginMeters]) {
    for (const z of [box.minZ - marginMeters, box.maxZ + marginMeters]) {
      const { lon, lat } = projector.toGeodetic(x, -z, 0);
      out.latMin = Math.min(out.latMin, lat);
      out.latMax = Math.max(out.latMax, lat);
      out.lonMin = Math.min(out.lonMin, lon);
      out.lonMax = Math.max(out.lonMax, lon);
    }
  }
  return out;
}

/** Twice the survey's larger horizontal extent. */
export function autoMarginMeters(lonRange: Range, latRange: Range, projector: EnuProjector): number {
  const box = sceneBoxOf(lonRange, latRange, projector);
  return 2 * Math.max(box.maxX - box.minX, box.maxZ - box.minZ);
}

/** The panel's margin from the auto margin: whole km within 1..200. */
export function autoMarginKm(meters: number): number {
  return clampMarginKm(Math.round(meters / 1000));
}

export function clampMarginKm(km: number): number {
  return Math.min(200, Math.max(1, km));
}

/** Horizontal distance from (x, z) to the box, 0 inside. */
export function distanceToBox(box: SceneBox, x: number, z: number): number {
  const dx = x < box.minX ? box.minX - x : x > box.maxX ? x - box.maxX : 0;
  const dz = z < box.minZ ? box.minZ - z : z > box.maxZ ? z - box.maxZ : 0;
  return Math.sqrt(dx * dx + dz * dz);
}
