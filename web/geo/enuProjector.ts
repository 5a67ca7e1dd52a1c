// The project frame: the plane tangent to the ellipsoid at an origin, with the
// earth's curvature kept (a point is placed by its earth-centred offset, not
// by a flat projection). No imports beyond wgs84, so workers can bundle it.
import { DEG_TO_RAD, ecefToGeodetic, geodeticToEcef, type Geodetic } from './wgs84';

export interface FrameOrigin {
  lon: number;
  lat: number;
  elevation: number;
}

export interface Enu {
  east: number;
  north: number;
  up: number;
}

/** Scene axes: x east, y up, z = −north. */
export type SceneTriple = [number, number, number];

export interface EnuProjector {
  toEnu(lon: number, lat: number, elevation: number): Enu;
  toSceneLocal(lon: number, lat: number, elevation: number): SceneTriple;
  /** Scene coordinates go back as (x, −z, y), with the true (unexaggerated) y. */
  toGeodetic(east: number, north: number, up: number): Geodetic;
  readonly origin: FrameOrigin;
}

export function createEnuProjector(origin: FrameOrigin): EnuProjector {
  const o = geodeticToEcef(origin.lon, origin.lat, origin.elevation);
  const lambda = origin.lon * DEG_TO_RAD;
  const phi = origin.lat * DEG_TO_RAD;
  const sinL = Math.sin(lambda);
  const cosL = Math.cos(lambda);
  const sinP = Math.sin(phi);
  const cosP = Math.cos(phi);
  const ex = -sinL, ey = cosL; // east has no z component
  const nx = -sinP * cosL, ny = -sinP * sinL, nz = cosP;
  const ux = cosP * cosL, uy = cosP * sinL, uz = sinP;

  const toEnu = (lon: number, lat: number, elevation: number): Enu => {
    const p = geodeticToEcef(lon, lat, elevation);
    const dx = p.x - o.x, dy = p.y - o.y, dz = p.z - o.z;
    return {
      east: dx * ex + dy * ey,
      north: dx * nx + dy * ny + dz * nz,
      up: dx * ux + dy * uy + dz * uz,
    };
  };

  return {
    origin,
    toEnu,
    toSceneLocal(lon, lat, elevation) {
      const { east, north, up } = toEnu(lon, lat, elevation);
      return [east, up, -north];
    },
    toGeodetic(east, north, up) {
      return ecefToGeodetic({
        x: o.x + east * ex + north * nx + up * ux,
        y: o.y + east * ey + north * ny + up * uy,
        z: o.z + north * nz + up * uz,
      });
    },
  };
}
