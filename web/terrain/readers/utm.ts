// Transverse Mercator on WGS84 after Snyder's series (USGS Professional Paper
// 1395, pp. 61-64), written out so the text worker needs no projection library.
import { WGS84_A, WGS84_E2 } from '../../geo';

export interface UtmZone {
  zone: number;
  hemisphere: 'N' | 'S';
}

const K0 = 0.9996;
const FALSE_EASTING = 500000;
const FALSE_NORTHING_SOUTH = 10000000;
const DEG = Math.PI / 180;
const E2 = WGS84_E2;
const EP2 = E2 / (1 - E2);
const E4 = E2 * E2;
const E6 = E4 * E2;
const M1 = 1 - E2 / 4 - (3 * E4) / 64 - (5 * E6) / 256;
const M2 = (3 * E2) / 8 + (3 * E4) / 32 + (45 * E6) / 1024;
const M3 = (15 * E4) / 256 + (45 * E6) / 1024;
const M4 = (35 * E6) / 3072;
const SQRT_1_E2 = Math.sqrt(1 - E2);
const E1 = (1 - SQRT_1_E2) / (1 + SQRT_1_E2);

export function utmEpsgCode(zone: UtmZone): string {
  return `EPSG:${(zone.hemisphere === 'S' ? 32700 : 32600) + zone.zone}`;
}

function centralMeridian(zone: number): number {
  return (6 * zone - 183) * DEG;
}

function normaliseLongitude(lon: number): number {
  let l = ((lon + 180) % 360 + 360) % 360 - 180;
  if (l === -180 && lon > 0) l = 180;
  return l;
}

export function lonLatToUtm(lon: number, lat: number, zone: UtmZone): { easting: number; northing: number } {
  const phi = lat * DEG;
  let dl = lon * DEG - centralMeridian(zone.zone);
  dl = Math.atan2(Math.sin(dl), Math.cos(dl)); // nearest turn, so a wrapped longitude still works
  const sinPhi = Math.sin(phi);
  const cosPhi = Math.cos(phi);
  const tanPhi = Math.tan(phi);
  const n = WGS84_A / Math.sqrt(1 - E2 * sinPhi * sinPhi);
  const t = tanPhi * tanPhi;
  const c = EP2 * cosPhi * cosPhi;
  const a = cosPhi * dl;
  const m = WGS84_A * (M1 * phi - M2 * Math.sin(2 * phi) + M3 * Math.sin(4 * phi) - M4 * Math.sin(6 * phi));
  const easting =
    FALSE_EASTING +
    K0 * n * (a + ((1 - t + c) * a ** 3) / 6 + ((5 - 18 * t + t * t + 72 * c - 58 * EP2) * a ** 5) / 120);
  let northing =
    K0 *
    (m +
      n * tanPhi * ((a * a) / 2 + ((5 - t + 9 * c + 4 * c * c) * a ** 4) / 24 +
        ((61 - 58 * t + t * t + 600 * c - 330 * EP2) * a ** 6) / 720));
  if (zone.hemisphere === 'S') northing += FALSE_NORTHING_SOUTH;
  return { easting, northing };
}

export function utmToLonLat(easting: number, northing: number, zone: UtmZone): { lon: number; lat: number } {
  const x = easting - FALSE_EASTING;
  const y = zone.hemisphere === 'S' ? northing - FALSE_NORTHING_SOUTH : northing;
  const m = y / K0;
  const mu = m / (WGS84_A * M1);
  const phi1 =
    mu +
    ((3 * E1) / 2 - (27 * E1 ** 3) / 32) * Math.sin(2 * mu) +
    ((21 * E1 * E1) / 16 - (55 * E1 ** 4) / 32) * Math.sin(4 * mu) +
    ((151 * E1 ** 3) / 96) * Math.sin(6 * mu) +
    ((1097 * E1 ** 4) / 512) * Math.sin(8 * mu);
  const sin1 = Math.sin(phi1);
  const cos1 = Math.cos(phi1);
  const tan1 = Math.tan(phi1);
  const c1 = EP2 * cos1 * cos1;
  const t1 = tan1 * tan1;
  const w = 1 - E2 * sin1 * sin1;
  const n1 = WGS84_A / Math.sqrt(w);
  const r1 = (WGS84_A * (1 - E2)) / w ** 1.5;
  const d = x / (n1 * K0);
  const lat =
    phi1 -
    ((n1 * tan1) / r1) *
      ((d * d) / 2 - ((5 + 3 * t1 + 10 * c1 - 4 * c1 * c1 - 9 * EP2) * d ** 4) / 24 +
        ((61 + 90 * t1 + 298 * c1 + 45 * t1 * t1 - 252 * EP2 - 3 * c1 * c1) * d ** 6) / 720);
  const lon =
    centralMeridian(zone.zone) +
    (d - ((1 + 2 * t1 + c1) * d ** 3) / 6 + ((5 - 2 * c1 + 28 * t1 - 3 * c1 * c1 + 8 * EP2 + 24 * t1 * t1) * d ** 5) / 120) /
      cos1;
  return { lon: normaliseLongitude(lon / DEG), lat: lat / DEG };
}

/** The page's name for the same inverse, used by the imagery import. */
export function utmToWgs84(easting: number, northing: number, zone: UtmZone): { lat: number; lon: number } {
  const { lat, lon } = utmToLonLat(easting, northing, zone);
  return { lat, lon };
}

/** Shifts each longitude by whole turns to lie within 180° of the reference (in place; also returned). */
export function unwrapLongitudes(longitudes: number[] | Float64Array, reference = longitudes[0]): number[] | Float64Array {
  if (!Number.isFinite(reference)) return longitudes;
  for (let i = 0; i < longitudes.length; i++) {
    let v = longitudes[i];
    if (!Number.isFinite(v)) continue;
    while (v - reference > 180) v -= 360;
    while (v - reference < -180) v += 360;
    longitudes[i] = v;
  }
  return longitudes;
}
