// @vitest-environment node
import { readFileSync } from 'node:fs';
import { describe, expect, it } from 'vitest';
import { dbfEncoding } from './codePage';
import { groupShapefileFiles } from './groupShapefileFiles';
import { parseShapefileSet } from './parseShapefileSet';
import { ShapefileReadError } from './ShapefileReadError';
import { shapefileSummary } from './summary';
import type { ShapefileSources } from './types';
import { crsLabel } from './vectorLabels';

const DIR = new URL('../../../tests/fixtures/shapefile/', import.meta.url);
const bytes = (file: string) => new Uint8Array(readFileSync(new URL(file, DIR)));
const text = (file: string) => readFileSync(new URL(file, DIR), 'utf8');
const ascii = (s: string) => new TextEncoder().encode(s);

function set(name: string, parts: { dbf?: boolean; prj?: string | null; cpg?: string } = {}): ShapefileSources {
  return {
    shp: bytes(`${name}.shp`),
    dbf: parts.dbf === false ? null : bytes(`${name}.dbf`),
    prj: parts.prj === undefined ? text(`${name}.prj`) : parts.prj,
    cpg: parts.cpg === undefined ? null : ascii(parts.cpg),
  };
}

async function refusal(sources: ShapefileSources, name: string): Promise<string> {
  const error = await parseShapefileSet(sources, name).then(
    () => null,
    (e: unknown) => e,
  );
  expect(error).toBeInstanceOf(ShapefileReadError);
  return (error as Error).message;
}

describe('groupShapefileFiles', () => {
  const names = (list: string[]) => list.map((name) => ({ name }));
  it.each([
    [
      'roads with its parts and a lone lake',
      ['roads.shp', 'roads.dbf', 'roads.prj', 'lakes.shp'],
      [{ baseName: 'roads', shp: 'roads.shp', dbf: 'roads.dbf', prj: 'roads.prj', cpg: null }, { baseName: 'lakes', shp: 'lakes.shp', dbf: null, prj: null, cpg: null }],
    ],
    ['a .dbf alone', ['wrecks.dbf'], [{ baseName: 'wrecks', shp: null, dbf: 'wrecks.dbf', prj: null, cpg: null }]],
    [
      'the last dot splits; extensions in any case; other files ignored',
      ['survey.2024.SHP', 'survey.2024.Cpg', 'survey.2024.shx', 'notes.txt', 'README'],
      [{ baseName: 'survey.2024', shp: 'survey.2024.SHP', dbf: null, prj: null, cpg: 'survey.2024.Cpg' }],
    ],
    ['a name whose only dot comes first has no extension', ['.shp', '.prj'], []],
    [
      'base names keep their case; a later file of one extension wins',
      ['Lines.shp', 'lines.shp', 'Lines.prj', 'Lines.PRJ'],
      [
        { baseName: 'Lines', shp: 'Lines.shp', dbf: null, prj: 'Lines.PRJ', cpg: null },
        { baseName: 'lines', shp: 'lines.shp', dbf: null, prj: null, cpg: null },
      ],
    ],
  ])('%s', (_, files, expected) => {
    const sets = groupShapefileFiles(names(files)).map((s) => ({
      baseName: s.baseName,
      shp: s.shp?.name ?? null,
      dbf: s.dbf?.name ?? null,
      prj: s.prj?.name ?? null,
      cpg: s.cpg?.name ?? null,
    }));
    expect(sets).toEqual(expected);
  });
});

describe('parseShapefileSet', () => {
  it('reads lines with their attribute records, lakes with neither .dbf nor .prj, and the review rows', async () => {
    const roads = await parseShapefileSet(set('roads'), 'roads');
    expect(roads.geometryType).toBe('polyline');
    expect(roads.features.map((f) => f.geometry.type)).toEqual(['LineString', 'MultiLineString']);
    expect(roads.features.map((f) => f.properties)).toEqual([
      { name: 'Quay road', lanes: 2, width: 7.5, opened: '1998-04-12' },
      { name: 'Harbour link', lanes: 12000, width: 3.25, opened: null },
    ]);
    expect(roads.bounds).toEqual({ west: 5, south: 43, east: 5.06, north: 43.012 });
    expect(roads.sourceCrs).toBe(text('roads.prj'));
    expect(shapefileSummary(roads, { prj: true, dbf: true })).toBe('Lines · 2 features');

    const lakes = await parseShapefileSet({ shp: bytes('lakes.shp') }, 'lakes');
    expect(lakes).toMatchObject({ geometryType: 'polygon', sourceCrs: null, skippedNullGeometryCount: 0 });
    expect(lakes.features[0].properties).toEqual({});
    expect(shapefileSummary(lakes, { prj: false, dbf: false })).toBe('Polygons · 1 feature · no .prj (assumed WGS84) · no attributes');
  });

  it('skips leading null shapes, keeping each record beside its own shape', async () => {
    const nulls = await parseShapefileSet(set('nulls'), 'nulls');
    expect(nulls.geometryType).toBe('point');
    expect(nulls.skippedNullGeometryCount).toBe(2);
    expect(nulls.features.map((f) => [f.geometry.coordinates, f.properties.n])).toEqual([
      [[5, 43], 3],
      [[5.1, 43.1], 4],
    ]);
    expect(shapefileSummary(nulls, { prj: true, dbf: true })).toBe('Points · 2 features · 2 empty records skipped');
  });

  it.each([
    ['its ESRI-style .prj', 'utm31n.prj'],
    ['an OGC WKT .prj', 'utm31n.ogc.prj'],
  ])('reprojects UTM 31 N through %s as the reference tool does', async (_, prj) => {
    const parsed = await parseShapefileSet(set('utm31n', { prj: text(prj) }), 'utm31n');
    const reference = JSON.parse(text('utm31n.wgs84.geojson')) as { features: { geometry: { coordinates: number[][] } }[] };
    expect(parsed.features).toHaveLength(reference.features.length);
    parsed.features.forEach((feature, i) => {
      const got = feature.geometry.coordinates as number[][];
      const want = reference.features[i].geometry.coordinates;
      expect(got).toHaveLength(want.length);
      got.forEach((p, j) => {
        expect(Math.abs(p[0] - want[j][0])).toBeLessThan(1e-7);
        expect(Math.abs(p[1] - want[j][1])).toBeLessThan(1e-7);
      });
    });
    expect(parsed.features.map((f) => f.properties.line)).toEqual(['L1', 'L2']);
  });

  it.each([
    [
      'metres read as degrees without the .prj',
      () => set('utm31n', { prj: null }),
      '"utm31n" reprojected to out-of-range coordinates (west=470000.0, south=4770000.0, east=530000.0, north=4810000.0) -- ' +
        "its .prj declares a coordinate system this app couldn't correctly reproject to WGS84. Re-export from QGIS/ArcGIS as WGS84 (EPSG:4326) and retry.",
    ],
    [
      'an unreadable .prj',
      () => set('roads', { prj: 'not a projection' }),
      '"utm31n"\'s .prj could not be parsed: Could not parse to valid json: not a projection. Re-export from QGIS/ArcGIS as WGS84 (EPSG:4326) instead.',
    ],
    ['bytes that are no .shp', () => ({ shp: ascii('hello') }), /^"utm31n" could not be parsed as a \.shp file: /],
    ['a .shp with no records', () => ({ shp: bytes('roads.shp').slice(0, 100) }), '"utm31n" has no features.'],
  ])('refuses %s', async (_, sources, message) => {
    const got = await refusal(sources(), 'utm31n');
    if (typeof message === 'string') expect(got).toBe(message);
    else expect(got).toMatch(message);
  });

  it('refuses a set whose every shape is null', async () => {
    // Only the two null records of the fixture: the header's file length shrunk to match.
    const shp = bytes('nulls.shp').slice(0, 100 + 2 * 12);
    new DataView(shp.buffer).setInt32(24, shp.length / 2, false);
    expect(await refusal({ shp }, 'empty')).toBe('"empty" has no usable (non-null) geometry.');
  });

  it('keeps every ring of a polygon and every point of a multipoint', async () => {
    const lakes = await parseShapefileSet({ shp: bytes('lakes.shp') }, 'lakes');
    const rings = lakes.features[0].geometry.coordinates as number[][][];
    expect(rings).toHaveLength(2);
    for (const ring of rings) expect(ring[0]).toEqual(ring[ring.length - 1]);
    const targets = await parseShapefileSet(set('targets'), 'targets');
    expect(targets.features.map((f) => (f.geometry.coordinates as number[][]).length)).toEqual([3, 1]);
  });

  it.each([
    ['"1252"', 'wrecks1252', '1252', 'Épave côtière'],
    ['"ANSI 1252"', 'wrecks1252', 'ANSI 1252', 'Épave côtière'],
    ['a label the decoder knows', 'wrecks1252', 'windows-1252', 'Épave côtière'],
    ['"UTF-8"', 'wrecksutf8', 'UTF-8', 'Épave côtière'],
    ['an unknown code page, as UTF-8', 'wrecksutf8', '437', 'Épave côtière'],
    ['UTF-8 Windows code page 65001, as UTF-8', 'wrecksutf8', 'ANSI 65001', 'Épave côtière'],
  ])('decodes the attributes under a .cpg of %s', async (_, name, cpg, expected) => {
    const parsed = await parseShapefileSet(set(name, { cpg }), name);
    expect(parsed.features[0].properties).toEqual({ nom: expected, état: 'à voir' });
  });

  it('reads a .dbf without .cpg as UTF-8, dropping zero bytes', async () => {
    const dbf = bytes('wrecksutf8.dbf');
    const at = new TextDecoder('latin1').decode(dbf).indexOf('voir');
    dbf.set([0, 0], at + 4);
    const parsed = await parseShapefileSet({ ...set('wrecksutf8'), dbf }, 'wrecks');
    expect(parsed.features[0].properties['état']).toBe('à voir');
  });
});

describe('dbfEncoding', () => {
  it.each([
    [null, 'utf-8'],
    ['', 'utf-8'],
    [' 1252\r\n', 'windows-1252'],
    ['ansi 1251', 'windows-1251'],
    ['ISO-8859-1', 'ISO-8859-1'],
    ['437', 'utf-8'],
    ['Klingon', 'utf-8'],
  ])('%j reads as %s', (cpg, expected) => {
    expect(dbfEncoding(cpg == null ? null : ascii(cpg))).toBe(expected);
  });
});

describe('crsLabel', () => {
  it.each([
    [null, 'WGS84 (no .prj)'],
    [text('utm31n.prj'), 'WGS 1984 UTM Zone 31N'],
    [text('roads.prj'), 'GCS WGS 1984'],
    [text('utm31n.ogc.prj'), 'WGS 84 / UTM zone 31N'],
    ['+proj=utm +zone=31 +datum=WGS84 +units=m +no_defs', '+proj=utm +zone=31 +datum=WGS84 +units=m'],
  ])('%j', (prj, expected) => {
    expect(crsLabel(prj)).toBe(expected);
  });
});
