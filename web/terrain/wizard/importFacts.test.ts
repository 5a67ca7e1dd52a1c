import { describe, expect, it } from 'vitest';
import type { ImportMetadata } from '../terrainTypes';
import type { ImportRequest } from '../worker/import.protocol';
import { depthRangeText, extentText, metresPerDegree, shortNumberText, terrainImportFacts, terrainImportWarnings } from './importFacts';

const metadata = (over: Partial<ImportMetadata> = {}): ImportMetadata => ({
  sourceFileName: 'bay.xyz',
  pointCount: 12345.4,
  skippedRows: 0,
  lonRange: { min: 5, max: 5.1 },
  latRange: { min: 43, max: 43.1 },
  elevationRange: { min: -52.34, max: -3.06 },
  center: { lon: 5.05, lat: 43.05 },
  gridWidth: 400,
  gridHeight: 300,
  resolutionLonDeg: 10 / metresPerDegree(43.05).lon,
  resolutionLatDeg: 10 / metresPerDegree(43.05).lat,
  approxWidthMeters: 8130,
  approxHeightMeters: 11120,
  missingCells: 0,
  ...over,
});
const xyz: ImportRequest = { type: 'import', format: 'xyz', sourceFileName: 'bay.xyz', coordinateSystem: { kind: 'utm', zone: 31, hemisphere: 'N' } };

describe('review texts', () => {
  it.each([
    [NaN, '—'],
    [3.04, '3.0'],
    [-9.96, '-10.0'],
    [10, '10'],
    [12345.6, '12,346'],
  ])('shortNumberText(%f) is %s', (n, text) => expect(shortNumberText(n)).toBe(text));

  it.each([
    [-52.34, -3.06, '3.1–52 m deep'],
    [0, 0, '0.0–0.0 m deep'],
    [2, 140, '2.0–140 m above sea level'],
    [-40, 12, '40 m deep to 12 m above sea level'],
  ])('depthRangeText(%f, %f)', (min, max, text) => expect(depthRangeText(min, max)).toBe(text));

  it.each([
    [640, 480.4, '640 × 480 m'],
    [8130, 11120, '8.1 × 11.1 km'],
    [250_000, 99_000, '250 × 99 km'],
    [Infinity, 4, '—'],
  ])('extentText(%f, %f)', (w, h, text) => expect(extentText(w, h)).toBe(text));

  it('lists the facts of a UTM XYZ terrain and of a projected raster', () => {
    expect(terrainImportFacts(metadata(), 10, xyz)).toEqual([
      ['Soundings', '12,345'],
      ['Cells', '10 m · 400 × 300'],
      ['Extent', '8.1 × 11.1 km'],
      ['Depth', '3.1–52 m deep'],
      ['Coordinates', 'UTM 31N → WGS84'],
    ]);
    const tif: ImportRequest = { type: 'import', format: 'geotiff', sourceFileName: 'a.tif' };
    expect(terrainImportFacts(metadata({ sourceCrs: 'EPSG:32631' }), 10, tif).map(([k, v]) => `${k}: ${v}`)).toEqual(
      expect.arrayContaining(['Points: 12,345', 'Coordinates: EPSG:32631 → WGS84']),
    );
    expect(terrainImportFacts(metadata({ sourceCrs: 'epsg:4326' }), 10, tif).at(-1)).toEqual(['Coordinates', 'WGS84']);
    expect(terrainImportFacts(metadata(), 10, { ...xyz, format: 'emo', coordinateSystem: undefined })[0][0]).toBe('Soundings');
  });

  it.each([
    ['no warning on a full grid at its own spacing', { sourceSpacingMeters: 10 }, []],
    ['no spacing known', { missingCells: 23_999 }, []],
    ['a fifth of the cells empty', { missingCells: 24_000 }, ['20 % of the cells are empty: the soundings may be sparser than 10 m. Check the columns and the coordinate system.']],
    ['points too close', { sourceSpacingMeters: 7.9 }, ["The file's points are 7.9 m apart, but the terrain is built at 10 m. Check the columns and the coordinate system."]],
    ['points at 0.8 ×', { sourceSpacingMeters: 8.01 }, []],
    ['points at 1.25 ×', { sourceSpacingMeters: 12.49 }, []],
    ['points too far', { sourceSpacingMeters: 12.6 }, ["The file's points are 13 m apart, but the terrain is built at 10 m. Check the columns and the coordinate system."]],
  ])('%s', (_name, over, warnings) => {
    expect(terrainImportWarnings(metadata(over), 10)).toEqual(warnings);
  });

  it('measures degrees on the ellipsoid', () => {
    expect(metresPerDegree(0).lon).toBeCloseTo(111_319.49, 1);
    expect(metresPerDegree(0).lat).toBeCloseTo(110_574.28, 1);
    expect(metresPerDegree(60).lon).toBeCloseTo(55_799.98, 1);
  });
});
