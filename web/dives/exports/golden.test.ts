// @vitest-environment node
import { execFileSync } from 'node:child_process';
import { readFileSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { describe, expect, it } from 'vitest';
import { groupTracesIntoDives } from '../dives';
import type { DiveVehicle } from '../labels';
import type { TraceSample } from '../recording/types';
import { makeTrace } from '../testing/traceFixtures';
import { buildDiveExport } from './buildDiveExport';
import { buildRovTraceExport, serializeRovTraceExport } from './rovTrace';

// One small dive in every format, kept as files and opened by GDAL's readers.
// VELMORA3_WRITE_GOLDEN=1 writes the files anew from the code; review the diff before committing.

const GOLDEN = path.join(path.dirname(new URL(import.meta.url).pathname), 'golden');
const T0 = Date.UTC(2026, 2, 5, 14, 7, 0);
const NAME = 'Dive 03, north & east';

function sample(second: number, lat: number, lon: number, depth: number, extra: Partial<TraceSample> = {}): TraceSample {
  return { timestamp: T0 + second * 1000, lat, lon, depth, headingDeg: 90.25, pitchDeg: -1.5, rollDeg: null, speedKn: 0.7, ...extra };
}

const rov = makeTrace({
  id: 'rov-track',
  name: NAME,
  vehicleId: 'rov',
  createdAt: '2026-03-05T14:20:00.000Z',
  points: [
    sample(0, 43.123456789, 5.987654321, 0),
    sample(1, 43.12346, 5.98766, 12.5),
    sample(2, 43.1234651, 5.9876649, 12.345),
    sample(6, 43.12349, 5.98769, 14, { gapBefore: true, speedKn: null }),
    sample(7, 43.1235, 5.9877, 14.25),
  ],
});
const vessel = makeTrace({
  id: 'vessel-track',
  name: `  ${NAME}`,
  vehicleId: 'vessel',
  points: [sample(0, 43.1233, 5.9875, 0, { pitchDeg: null }), sample(5, 43.1234, 5.9876, 0, { pitchDeg: null })],
});
const unknown = makeTrace({ id: 'lost-track', name: NAME, vehicleId: 'gone', points: [sample(3, 43.12, 5.98, 30)] });

const VEHICLES: DiveVehicle[] = [
  { id: 'rov', nom: 'ROV Falcon', couleur: '#0af' },
  { id: 'vessel', nom: 'Survey vessel', couleur: '#3fb950' },
];

const [dive] = groupTracesIntoDives([rov, vessel, unknown]);
const FILES = {
  'dive.csv': buildDiveExport('csv', dive, VEHICLES),
  'dive.geojson': buildDiveExport('geojson', dive, VEHICLES),
  'dive.kml': buildDiveExport('kml', dive, VEHICLES),
  'trace.json': serializeRovTraceExport(buildRovTraceExport(rov, 'Étang / Nord', '2026-03-06T08:00:00.000Z')),
};

if (process.env.VELMORA3_WRITE_GOLDEN === '1') {
  for (const [name, text] of Object.entries(FILES)) writeFileSync(path.join(GOLDEN, name), text);
}

const golden = (name: keyof typeof FILES) => path.join(GOLDEN, name);
const bytes = (name: keyof typeof FILES) => readFileSync(golden(name));
const ogrinfo = (...args: string[]) => execFileSync('ogrinfo', ['-ro', '-al', ...args], { encoding: 'utf8' });

// Every number of the coordinate tuples, with its decimals.
function coordinateTexts(text: string): string[][] {
  return [...text.matchAll(/<coordinates>([^<]*)<\/coordinates>/g)].flatMap((match) => match[1].split(' ').map((tuple) => tuple.split(',')));
}
const decimals = (number: string) => (number.split('.')[1] ?? '').length;

describe('golden dive files', () => {
  it.each(Object.keys(FILES) as (keyof typeof FILES)[])('%s is what the code writes', (name) => {
    expect(bytes(name).equals(Buffer.from(FILES[name], 'utf8'))).toBe(true);
  });

  it.each(Object.keys(FILES) as (keyof typeof FILES)[])('%s has no byte-order mark and no negative zero', (name) => {
    const data = bytes(name);
    expect([...data.subarray(0, 3)]).not.toEqual([0xef, 0xbb, 0xbf]);
    expect(data.toString('utf8')).not.toMatch(/-0(\.0*)?(?![\d.])/);
  });

  it.each(['dive.csv', 'dive.kml'] as const)('%s ends every line with CR LF', (name) => {
    const text = bytes(name).toString('utf8');
    expect(text.endsWith('\r\n')).toBe(true);
    expect(text.replace(/\r\n/g, '')).not.toMatch(/[\r\n]/);
  });

  it('quotes the name with a comma in the CSV and escapes its ampersand in the KML', () => {
    expect(bytes('dive.csv').toString('utf8').split('\r\n')[1]).toMatch(/^"Dive 03, north & east",Survey vessel,/);
    expect(bytes('dive.kml').toString('utf8')).toContain('\r\n<name>Dive 03, north &amp; east</name>\r\n');
  });

  it('rounds positions to 7 decimals and altitudes to 2 in the GIS files', () => {
    const kml = bytes('dive.kml').toString('utf8');
    const tuples = coordinateTexts(kml);
    expect(tuples).toHaveLength(8);
    for (const [lon, lat, alt] of tuples) {
      expect(decimals(lon)).toBeLessThanOrEqual(7);
      expect(decimals(lat)).toBeLessThanOrEqual(7);
      expect(decimals(alt)).toBeLessThanOrEqual(2);
    }
    expect(kml).toContain('5.9876543,43.1234568,0 5.98766,43.12346,-12.5 5.9876649,43.1234651,-12.35<');
    const geojson = bytes('dive.geojson').toString('utf8');
    expect(geojson).toContain('[[5.9876543,43.1234568,0],[5.98766,43.12346,-12.5],[5.9876649,43.1234651,-12.35]]');
    // The spreadsheet keeps every digit a sample holds.
    expect(bytes('dive.csv').toString('utf8')).toContain(',43.123456789,5.987654321,0,90.25,-1.5,,0.7,0\r\n');
  });

  it('opens the CSV as points through its longitude and latitude columns', () => {
    const out = ogrinfo('-oo', 'X_POSSIBLE_NAMES=longitude', '-oo', 'Y_POSSIBLE_NAMES=latitude', '-oo', 'AUTODETECT_TYPE=YES', golden('dive.csv'));
    expect(out).toContain('Feature Count: 8');
    expect(out).toContain('Geometry: Point');
    expect(out).toContain('POINT (5.987654321 43.123456789)');
    expect(out.match(/dive \(String\) = Dive 03, north & east/g)).toHaveLength(8);
    expect(out.match(/vehicle \(String\) = Unknown vehicle/g)).toHaveLength(1);
    expect(out.match(/gap_before \(Integer\) = 1/g)).toHaveLength(1);
  });

  it('opens the GeoJSON with a feature per track', () => {
    const out = ogrinfo(golden('dive.geojson'));
    expect(out).toContain(`Layer name: ${NAME}`);
    expect(out).toContain('Feature Count: 3');
    expect([...out.matchAll(/vehicle \(String\) = (.*)/g)].map((m) => m[1])).toEqual(['Survey vessel', 'ROV Falcon', 'Unknown vehicle']);
    expect([...out.matchAll(/^ {2}(POINT|LINESTRING|MULTILINESTRING) Z /gm)].map((m) => m[1])).toEqual(['LINESTRING', 'MULTILINESTRING', 'POINT']);
    expect(out).toContain('points (Integer) = 5');
  });

  // Both of GDAL's KML readers: the libkml one it picks first, and its own.
  it.each([
    { driver: 'LIBKML', config: [] },
    { driver: 'KML', config: ['--config', 'GDAL_SKIP', 'LIBKML'] },
  ])('opens the KML with a placemark per track through $driver', ({ driver, config }) => {
    const out = ogrinfo(...config, golden('dive.kml'));
    expect(out).toContain(`using driver \`${driver}' successful`);
    expect(out).toContain(`Layer name: ${NAME}`);
    expect(out).toContain('Feature Count: 3');
    expect([...out.matchAll(/Name \(String\) = (.*)/g)].map((m) => m[1])).toEqual(['Survey vessel', 'ROV Falcon', 'Unknown vehicle']);
    expect([...out.matchAll(/^ {2}(POINT|LINESTRING|MULTILINESTRING|GEOMETRYCOLLECTION) Z /gm)].map((m) => m[1])).toEqual([
      'LINESTRING',
      'MULTILINESTRING',
      'POINT',
    ]);
    expect(out).toContain('POINT Z (5.98 43.12 -30)');
  });

  it('reads the ROVTrace file back with its members in order', () => {
    const file = JSON.parse(bytes('trace.json').toString('utf8'));
    expect(Object.keys(file)).toEqual([
      'format', 'schemaVersion', 'project', 'traceName', 'coordinateReferenceSystem', 'exportedAt', 'pointCount', 'points',
    ]);
    expect(file.pointCount).toBe(file.points.length);
    expect(file.points.map((point: { speedKn: number | null }) => point.speedKn)).toEqual([0.7, 0.7, 0.7, null, 0.7]);
    expect(file.points.some((point: object) => 'gapBefore' in point)).toBe(false);
  });
});
