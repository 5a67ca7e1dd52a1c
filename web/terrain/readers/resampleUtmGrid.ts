// A UTM survey grid resampled onto a regular longitude/latitude grid.
import { checkGridSize } from '../gridSizeCap';
import type { ElevationGrid } from '../elevationGrid';
import { gridFromPoints } from './gridFromPoints';
import { metresPerDegree } from './sourceSpacing';
import type { TextPoints } from './textPoints';
import { lonLatToUtm, unwrapLongitudes, utmEpsgCode, utmToLonLat, type UtmZone } from './utm';

export interface UtmElevationGrid extends ElevationGrid {
  /** Output nodes that fall more than half a cell outside the source grid (not counted as missing). */
  outsideCells: number;
  /** source points that a later point in the same cell replaced */
  replacedPoints: number;
}

const MAX_UTM_CELLS = 80_000_000;
const EXACT_EVERY = 8;

export function resampleUtmGrid(points: TextPoints, zone: UtmZone, sourceFileName: string): UtmElevationGrid {
  const n = points.xs.length;
  if (n < 4) throw new Error(`Only ${n} valid data rows found -- check the column mapping.`);
  const src = gridFromPoints(points);

  // Extent: walk the easting/northing box's edges, unwrapping to the first point.
  const walk = Math.min(2000, Math.max(src.width, src.height)) + 1;
  const lons = new Float64Array(4 * walk);
  const lats = new Float64Array(4 * walk);
  let k = 0;
  const corner = [
    [src.xMin, src.yMin, src.xMax, src.yMin],
    [src.xMax, src.yMin, src.xMax, src.yMax],
    [src.xMax, src.yMax, src.xMin, src.yMax],
    [src.xMin, src.yMax, src.xMin, src.yMin],
  ];
  for (const [x0, y0, x1, y1] of corner) {
    for (let i = 0; i < walk; i++) {
      const t = walk === 1 ? 0 : i / (walk - 1);
      const p = utmToLonLat(x0 + (x1 - x0) * t, y0 + (y1 - y0) * t, zone);
      lons[k] = p.lon;
      lats[k++] = p.lat;
    }
  }
  unwrapLongitudes(lons);
  let lonMin = Infinity, lonMax = -Infinity, latMin = Infinity, latMax = -Infinity;
  for (let i = 0; i < k; i++) {
    lonMin = Math.min(lonMin, lons[i]);
    lonMax = Math.max(lonMax, lons[i]);
    latMin = Math.min(latMin, lats[i]);
    latMax = Math.max(latMax, lats[i]);
  }
  if (lonMin < -180) {
    lonMin += 360;
    lonMax += 360;
  }

  // Spacing: one source step east and north, measured at the centre.
  const cx = (src.xMin + src.xMax) / 2;
  const cy = (src.yMin + src.yMax) / 2;
  const c = utmToLonLat(cx, cy, zone);
  const e = utmToLonLat(cx + src.stepX, cy, zone);
  const nn = utmToLonLat(cx, cy + src.stepY, zone);
  const m = metresPerDegree(c.lat);
  const wrap = (d: number) => ((d + 540) % 360) - 180;
  const eastStep = Math.hypot(wrap(e.lon - c.lon) * m.lon, (e.lat - c.lat) * m.lat);
  const northStep = Math.hypot(wrap(nn.lon - c.lon) * m.lon, (nn.lat - c.lat) * m.lat);
  const resLon = eastStep / m.lon;
  const resLat = northStep / m.lat;

  const columns = Math.max(2, Math.round((lonMax - lonMin) / resLon) + 1);
  const rows = Math.max(2, Math.round((latMax - latMin) / resLat) + 1);
  const cells = columns * rows;
  if (!(cells <= MAX_UTM_CELLS) || !(cells <= 8 * src.width * src.height + 1_000_000)) {
    throw new Error(
      `This UTM grid could not be converted to longitude / latitude (${columns} x ${rows} cells) -- check the UTM zone and the column mapping.`,
    );
  }
  checkGridSize(columns, rows);
  lonMax = lonMin + (columns - 1) * resLon;
  latMax = latMin + (rows - 1) * resLat;

  const out = new Float32Array(cells);
  const eastings = new Float64Array(columns);
  const northings = new Float64Array(columns);
  const sw = src.width;
  const sh = src.height;
  const se = src.elevations;
  let outsideCells = 0;
  for (let r = 0; r < rows; r++) {
    const lat = latMin + r * resLat;
    // exact conversion at every 8th column and the last; linear in between
    let prev = -1;
    for (let col = 0; ; col = Math.min(col + EXACT_EVERY, columns - 1)) {
      const p = lonLatToUtm(lonMin + col * resLon, lat, zone);
      eastings[col] = p.easting;
      northings[col] = p.northing;
      for (let j = prev + 1; prev >= 0 && j < col; j++) {
        const t = (j - prev) / (col - prev);
        eastings[j] = eastings[prev] + (eastings[col] - eastings[prev]) * t;
        northings[j] = northings[prev] + (northings[col] - northings[prev]) * t;
      }
      prev = col;
      if (col === columns - 1) break;
    }
    for (let col = 0; col < columns; col++) {
      const u = (eastings[col] - src.xMin) / src.stepX;
      const v = (northings[col] - src.yMin) / src.stepY;
      const index = r * columns + col;
      if (u < -0.5 || u > sw - 0.5 || v < -0.5 || v > sh - 0.5) {
        out[index] = NaN;
        outsideCells++;
        continue;
      }
      const cu = Math.min(Math.max(u, 0), sw - 1);
      const cv = Math.min(Math.max(v, 0), sh - 1);
      const c0 = Math.min(Math.floor(cu), sw - 2);
      const r0 = Math.min(Math.floor(cv), sh - 2);
      const tx = cu - c0;
      const ty = cv - r0;
      const a = se[r0 * sw + c0], b = se[r0 * sw + c0 + 1];
      const d = se[(r0 + 1) * sw + c0], f = se[(r0 + 1) * sw + c0 + 1];
      if (a === a && b === b && d === d && f === f) {
        out[index] = (a + (b - a) * tx) * (1 - ty) + (d + (f - d) * tx) * ty;
      } else {
        out[index] = se[Math.round(cv) * sw + Math.round(cu)];
      }
    }
  }
  return {
    width: columns,
    height: rows,
    elevations: out,
    lonMin,
    lonMax,
    latMin,
    latMax,
    resolutionLonDeg: resLon,
    resolutionLatDeg: resLat,
    sourceCrs: utmEpsgCode(zone),
    sourceFileName,
    outsideCells,
    replacedPoints: src.replacedPoints,
  };
}
