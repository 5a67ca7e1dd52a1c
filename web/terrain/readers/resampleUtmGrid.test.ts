import proj4 from 'proj4';
import { describe, expect, it } from 'vitest';
import { resampleUtmGrid } from './resampleUtmGrid';
import type { TextPoints } from './textPoints';
import type { UtmZone } from './utm';

const Z31: UtmZone = { zone: 31, hemisphere: 'N' };

function utmLattice(e0: number, n0: number, cols: number, rows: number, step: number, z: (e: number, n: number) => number): TextPoints {
  const xs: number[] = [], ys: number[] = [], zs: number[] = [];
  for (let r = 0; r < rows; r++) {
    for (let c = 0; c < cols; c++) {
      xs.push(e0 + c * step);
      ys.push(n0 + r * step);
      zs.push(z(e0 + c * step, n0 + r * step));
    }
  }
  return { xs: Float64Array.from(xs), ys: Float64Array.from(ys), zs: Float64Array.from(zs), skippedRows: 0 };
}

describe('resampleUtmGrid', () => {
  // a plane in easting and northing: bilinear resampling must reproduce it
  const plane = (e: number, n: number) => (e - 600000) / 100 - (n - 4800000) / 50;
  const pts = utmLattice(600000, 4800000, 60, 40, 25, plane);
  const grid = resampleUtmGrid(pts, Z31, 'survey.xyz');
  const utm = '+proj=utm +zone=31 +datum=WGS84 +units=m +no_defs';

  it('covers the survey in longitude and latitude', () => {
    const [lon0, lat0] = proj4(utm, 'WGS84', [600000, 4800000]);
    const [lon1, lat1] = proj4(utm, 'WGS84', [600000 + 59 * 25, 4800000 + 39 * 25]);
    expect(grid.lonMin).toBeLessThanOrEqual(lon0 + 1e-9);
    expect(grid.lonMax).toBeGreaterThanOrEqual(lon1 - grid.resolutionLonDeg);
    expect(grid.latMin).toBeLessThanOrEqual(lat0 + 1e-9);
    expect(grid.latMax).toBeGreaterThanOrEqual(lat1 - grid.resolutionLatDeg);
    expect(grid.sourceCrs).toBe('EPSG:32631');
    expect(grid.lonMax).toBeCloseTo(grid.lonMin + (grid.width - 1) * grid.resolutionLonDeg, 12);
  });

  it('keeps the 25 m step in degrees', () => {
    expect(grid.resolutionLatDeg * 111_100).toBeCloseTo(25, -0.5);
    expect(grid.resolutionLonDeg).toBeGreaterThan(grid.resolutionLatDeg);
  });

  it('resamples every node, interpolated columns included, to the plane', () => {
    let inside = 0;
    for (let r = 0; r < grid.height; r++) {
      for (let c = 0; c < grid.width; c++) {
        const v = grid.elevations[r * grid.width + c];
        if (Number.isNaN(v)) continue;
        inside++;
        const [e, n] = proj4('WGS84', utm, [grid.lonMin + c * grid.resolutionLonDeg, grid.latMin + r * grid.resolutionLatDeg]);
        const ce = Math.min(Math.max(e, 600000), 600000 + 59 * 25);
        const cn = Math.min(Math.max(n, 4800000), 4800000 + 39 * 25);
        // a few millimetres of position error from the interpolated columns, 1e-4 of a metre per mm here
        expect(Math.abs(v - plane(ce, cn))).toBeLessThan(1e-3);
      }
    }
    expect(inside).toBeGreaterThan(0.8 * 60 * 40);
  });

  it('counts nodes beyond half a cell outside the source apart from missing ones', () => {
    let nan = 0;
    for (const v of grid.elevations) if (Number.isNaN(v)) nan++;
    // the UTM box is slightly rotated against meridians: its corners leave outside cells
    expect(grid.outsideCells).toBeGreaterThan(0);
    expect(grid.outsideCells).toBe(nan);
  });

  it('falls back to the nearest node next to a hole', () => {
    const holed = utmLattice(600000, 4800000, 20, 20, 25, () => 5);
    holed.zs[10 * 20 + 10] = NaN;
    const g = resampleUtmGrid(holed, Z31, 'h');
    let missing = 0;
    for (const v of g.elevations) if (Number.isNaN(v)) missing++;
    expect(missing - g.outsideCells).toBeGreaterThan(0);
    expect(missing - g.outsideCells).toBeLessThan(4);
    for (const v of g.elevations) if (!Number.isNaN(v)) expect(v).toBe(5);
  });

  it('unwraps a survey across the antimeridian', () => {
    // zone 60's meridian is 177 E; eastings past 720 km at 50 N lie east of 180
    const g = resampleUtmGrid(utmLattice(700000, 5540000, 40, 10, 1000, () => -10), { zone: 60, hemisphere: 'N' }, 'am');
    expect(g.lonMin).toBeLessThan(180);
    expect(g.lonMax).toBeGreaterThan(180);
    expect(g.lonMax - g.lonMin).toBeLessThan(1);
  });

  it.each([
    { name: 'three points', pts: { xs: Float64Array.of(1, 2, 3), ys: Float64Array.of(1, 2, 3), zs: Float64Array.of(1, 1, 1), skippedRows: 0 }, error: 'Only 3 valid data rows found -- check the column mapping.' },
  ])('refuses $name', ({ pts: p, error }) => {
    expect(() => resampleUtmGrid(p, Z31, 'x')).toThrow(error);
  });

  it('refuses a zone that makes the output far larger than the source', () => {
    // 100 km steps up to the pole: the spacing at the centre makes a huge output
    const wrong = utmLattice(500000, 0, 100, 100, 100000, () => 1);
    expect(() => resampleUtmGrid(wrong, Z31, 'x')).toThrow(
      /^This UTM grid could not be converted to longitude \/ latitude \(\d+ x \d+ cells\) -- check the UTM zone and the column mapping\.$/,
    );
  });
});
