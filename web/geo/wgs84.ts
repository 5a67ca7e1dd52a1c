// WGS84 ellipsoid and the geodetic <-> earth-centred conversions. No imports:
// the import workers bundle this module as it is.

export const WGS84_A = 6378137;
export const WGS84_F = 1 / 298.257223563;
export const WGS84_E2 = WGS84_F * (2 - WGS84_F);

export const DEG_TO_RAD = Math.PI / 180;
export const RAD_TO_DEG = 180 / Math.PI;

/** The geodetic inverse iterates exactly this many times, then takes N and h once more. */
export const GEODETIC_PASSES = 5;

export interface Ecef {
  x: number;
  y: number;
  z: number;
}

export interface Geodetic {
  lon: number;
  lat: number;
  elevation: number;
}

export function geodeticToEcef(lon: number, lat: number, elevation: number): Ecef {
  const phi = lat * DEG_TO_RAD;
  const lambda = lon * DEG_TO_RAD;
  const sinPhi = Math.sin(phi);
  const cosPhi = Math.cos(phi);
  const n = WGS84_A / Math.sqrt(1 - WGS84_E2 * sinPhi * sinPhi);
  return {
    x: (n + elevation) * cosPhi * Math.cos(lambda),
    y: (n + elevation) * cosPhi * Math.sin(lambda),
    z: (n * (1 - WGS84_E2) + elevation) * sinPhi,
  };
}

// Below this |cos φ| the general height formula p/cos φ − N loses its digits
// (and divides by zero at the pole); the polar form z/sin φ − N(1 − e²) is exact there.
const POLAR_COS = 1e-10;

function ellipsoidHeight(p: number, z: number, phi: number, n: number): number {
  const cosPhi = Math.cos(phi);
  if (Math.abs(cosPhi) < POLAR_COS) {
    return z / Math.sin(phi) - n * (1 - WGS84_E2);
  }
  return p / cosPhi - n;
}

export function ecefToGeodetic(point: Ecef): Geodetic {
  const { x, y, z } = point;
  const p = Math.sqrt(x * x + y * y);
  let phi = Math.atan2(z, p * (1 - WGS84_E2));
  for (let pass = 0; pass < GEODETIC_PASSES; pass++) {
    const sinPhi = Math.sin(phi);
    const n = WGS84_A / Math.sqrt(1 - WGS84_E2 * sinPhi * sinPhi);
    const h = ellipsoidHeight(p, z, phi, n);
    phi = Math.atan2(z, p * (1 - (WGS84_E2 * n) / (n + h)));
  }
  const sinPhi = Math.sin(phi);
  const n = WGS84_A / Math.sqrt(1 - WGS84_E2 * sinPhi * sinPhi);
  return {
    lon: Math.atan2(y, x) * RAD_TO_DEG,
    lat: phi * RAD_TO_DEG,
    elevation: ellipsoidHeight(p, z, phi, n),
  };
}
