import { describe, expect, it } from 'vitest';
import { groupTracesIntoDives, type Dive } from '../dives';
import type { DiveVehicle } from '../labels';
import type { Trace, TraceSample } from '../recording/types';
import { makeTrace, samples } from '../testing/traceFixtures';
import { buildDiveExport } from './buildDiveExport';
import { kmlColor } from './diveKml';
import { diveExportChoices, diveExportFileName } from './formats';
import { buildRovTraceExport, serializeRovTraceExport } from './rovTrace';
import { rovTraceFileName } from './writeRovTraceFile';

const T0 = Date.UTC(2026, 2, 5, 14, 7, 0);
const VEHICLES: DiveVehicle[] = [
  { id: 'rov', nom: 'ROV Falcon', couleur: '#0af' },
  { id: 'vessel', nom: 'Survey vessel', couleur: 'orange' },
];

function diveOf(...traces: Trace[]): Dive {
  const dives = groupTracesIntoDives(traces);
  expect(dives).toHaveLength(1);
  return dives[0];
}

const oneTrack = (points: TraceSample[], name = 'Dive 03') => diveOf(makeTrace({ id: 't1', name, points }));

function kmlDocument(text: string): Document {
  const doc = new DOMParser().parseFromString(text, 'application/xml');
  expect(doc.getElementsByTagName('parsererror')).toHaveLength(0);
  return doc;
}

// RFC 4180 rows, enough to read our own output back.
function parseCsv(text: string): string[][] {
  const rows: string[][] = [];
  let row: string[] = [];
  let field = '';
  let quoted = false;
  for (let i = 0; i < text.length; i += 1) {
    const c = text[i];
    if (quoted) {
      if (c === '"' && text[i + 1] === '"') (field += '"'), (i += 1);
      else if (c === '"') quoted = false;
      else field += c;
    } else if (c === '"') quoted = true;
    else if (c === ',') row.push(field), (field = '');
    else if (c === '\r' && text[i + 1] === '\n') row.push(field), rows.push(row), (row = []), (field = ''), (i += 1);
    else field += c;
  }
  expect(field).toBe('');
  expect(row).toEqual([]);
  return rows;
}

describe('dive geometry', () => {
  const gapped = samples(T0, 2).map((sample, i) => (i === 1 ? { ...sample, gapBefore: true as const } : sample));
  const twoRuns = [...samples(T0, 3), ...samples(T0 + 10_000, 2).map((s, i) => (i === 0 ? { ...s, gapBefore: true as const } : s))];
  it.each([
    { why: 'one sample', points: samples(T0, 1), geojson: 'Point', kml: 'Point' },
    { why: 'two samples split by a gap', points: gapped, geojson: 'Point', kml: 'Point' },
    { why: 'an unbroken run', points: samples(T0, 3), geojson: 'LineString', kml: 'LineString' },
    { why: 'two runs', points: twoRuns, geojson: 'MultiLineString', kml: 'MultiGeometry' },
    { why: 'a lone sample after a gap', points: [...samples(T0, 3), { ...samples(T0 + 9000, 1)[0], gapBefore: true as const }], geojson: 'LineString', kml: 'LineString' },
  ])('$why is a $geojson', ({ points, geojson, kml }) => {
    const dive = oneTrack(points);
    const collection = JSON.parse(buildDiveExport('geojson', dive, VEHICLES));
    expect(collection.features).toHaveLength(1);
    const geometry = collection.features[0].geometry;
    expect(geometry.type).toBe(geojson);
    if (geojson === 'Point') expect(geometry.coordinates).toEqual([points[0].lon, points[0].lat, -points[0].depth]);
    if (geojson === 'MultiLineString') expect(geometry.coordinates.map((run: unknown[]) => run.length)).toEqual([3, 2]);

    const placemark = kmlDocument(buildDiveExport('kml', dive, VEHICLES)).getElementsByTagName('Placemark')[0];
    const shape = placemark.getElementsByTagName('styleUrl')[0].nextElementSibling!;
    expect(shape.tagName).toBe(kml);
    const parts = kml === 'MultiGeometry' ? [...shape.children] : [shape];
    for (const part of parts) expect(part.getElementsByTagName('altitudeMode')[0].textContent).toBe('absolute');
  });

  it.each([
    { depth: 0, want: '0' },
    { depth: -0, want: '0' },
    { depth: 0.001, want: '0' },
    { depth: 12.5, want: '-12.5' },
    { depth: 12.345, want: '-12.35' },
    { depth: -3.2, want: '3.2' },
    { depth: Number.NaN, want: '0' },
  ])('writes depth $depth as altitude $want', ({ depth, want }) => {
    const dive = oneTrack(samples(T0, 1, { lon: -0.00000001, lat: 43.123456789, depth }));
    expect(buildDiveExport('kml', dive, VEHICLES)).toContain(`<coordinates>0,43.1234568,${want}</coordinates>`);
    expect(buildDiveExport('geojson', dive, VEHICLES)).toContain(`"coordinates":[0,43.1234568,${want}]`);
  });
});

describe('dive texts', () => {
  const name = 'Dive "A", rocks & <reef>';
  const dive = diveOf(
    makeTrace({ id: 'a', name, vehicleId: 'rov', points: samples(T0, 2, { pitchDeg: -1.5, speedKn: Number.NaN }) }),
    makeTrace({ id: 'b', name, vehicleId: null, points: samples(T0, 1, { gapBefore: true }) }),
  );

  it('writes the CSV with quoted text, shortest numbers and CR LF after every line', () => {
    const text = buildDiveExport('csv', dive, VEHICLES);
    expect(text.charCodeAt(0)).not.toBe(0xfeff);
    expect(text.endsWith('\r\n')).toBe(true);
    expect(text.replace(/\r\n/g, '')).not.toMatch(/[\r\n]/);
    const rows = parseCsv(text);
    expect(rows[0].join(',')).toBe('dive,vehicle,time_utc,latitude,longitude,depth_m,heading_deg,pitch_deg,roll_deg,speed_kn,gap_before');
    expect(rows.slice(1)).toEqual([
      [name, 'ROV Falcon', '2026-03-05T14:07:00.000Z', '43.1', '5.9', '40', '45', '-1.5', '', '', '0'],
      [name, 'ROV Falcon', '2026-03-05T14:07:01.000Z', '43.1001', '5.9001', '41', '45', '-1.5', '', '', '0'],
      [name, 'Unassigned', '2026-03-05T14:07:00.000Z', '43.1', '5.9', '40', '45', '', '', '0.5', '1'],
    ]);
    expect(text.split('\r\n')[1].startsWith('"Dive ""A"", rocks & <reef>",ROV Falcon,')).toBe(true);
  });

  it('escapes the five XML characters in the KML', () => {
    const doc = kmlDocument(buildDiveExport('kml', dive, VEHICLES));
    expect(doc.getElementsByTagName('name')[0].textContent).toBe(name);
    expect(buildDiveExport('kml', oneTrack(samples(T0, 1), `it's & "it"`), VEHICLES)).toContain(
      '<name>it&apos;s &amp; &quot;it&quot;</name>',
    );
  });

  it('leaves a name without separators unquoted in the CSV', () => {
    expect(buildDiveExport('csv', oneTrack(samples(T0, 1)), VEHICLES).split('\r\n')[1]).toMatch(/^Dive 03,ROV Falcon,/);
  });

  it('refuses an unknown format', () => {
    expect(() => buildDiveExport('gpx' as never, dive, VEHICLES)).toThrow('Exporting the dive failed: unknown format gpx');
  });
});

describe('KML colours', () => {
  it.each([
    { color: '#0af', want: 'ffffaa00' },
    { color: ' #3B82F6 ', want: 'fff6823b' },
    { color: '3fb950', want: 'ff50b93f' },
    { color: 'orange', want: 'ff98908b' },
    { color: '#12345', want: 'ff98908b' },
    { color: '', want: 'ff98908b' },
  ])('$color is $want', ({ color, want }) => {
    expect(kmlColor(color)).toBe(want);
  });

  it('styles each track by its index in the dive, in its vehicle colour or the no-vehicle grey', () => {
    const grouped = diveOf(
      makeTrace({ id: 'a', vehicleId: 'rov', points: samples(T0, 2) }),
      makeTrace({ id: 'b', vehicleId: 'gone', points: samples(T0 + 1000, 2) }),
    );
    // A track without samples draws nothing but still takes its index.
    const dive = { ...grouped, traces: [makeTrace({ id: 'empty', vehicleId: 'vessel' }), ...grouped.traces] };
    const doc = kmlDocument(buildDiveExport('kml', dive, VEHICLES));
    const styles = [...doc.getElementsByTagName('Style')].map((style) => [style.id, style.getElementsByTagName('color')[0].textContent]);
    expect(styles).toEqual([['trace1', 'ffffaa00'], ['trace2', 'ff98908b']]);
    const placemarks = [...doc.getElementsByTagName('Placemark')].map((p) => [
      p.getElementsByTagName('name')[0].textContent,
      p.getElementsByTagName('styleUrl')[0].textContent,
    ]);
    expect(placemarks).toEqual([['ROV Falcon', '#trace1'], ['Unknown vehicle', '#trace2']]);
    expect(JSON.parse(buildDiveExport('geojson', dive, VEHICLES)).features).toHaveLength(2);
  });
});

describe('file names', () => {
  it.each([
    { project: 'Étang / Nord', nom: 'Dive 03', format: 'csv' as const, want: 'Étang_Nord_Dive_03.csv' },
    { project: 'project', nom: '', format: 'kml' as const, want: 'project_dive.kml' },
    { project: '', nom: '***', format: 'geojson' as const, want: 'dive.geojson' },
    { project: 'E\u0301tang', nom: 'Dive 03', format: 'csv' as const, want: 'Étang_Dive_03.csv' },
    { project: 'x'.repeat(98), nom: 'Dive 03', format: 'csv' as const, want: `${'x'.repeat(98)}_D.csv` },
    { project: '😀'.repeat(3) + 'a', nom: '𝔇'.repeat(120), format: 'csv' as const, want: 'a_' + '𝔇'.repeat(98) + '.csv' },
  ])('$project and "$nom" as $format: $want', ({ project, nom, format, want }) => {
    expect(diveExportFileName(project, { nom }, format)).toBe(want);
  });

  it.each([
    { name: 'Dive #1', id: '7', want: 'trace_Dive_1_7.json' },
    { name: 'Étang · 2026-03-05 14:07', id: 'a1', want: 'trace__tang_2026_03_05_14_07_a1.json' },
    { name: '', id: 'x', want: 'trace__x.json' },
  ])('track "$name" is written as $want', ({ name, id, want }) => {
    expect(rovTraceFileName({ name, id })).toBe(want);
  });

  it('offers the three formats with their help texts', () => {
    expect(diveExportChoices.map((choice) => [choice.format, choice.name, choice.help])).toEqual([
      ['csv', 'CSV', 'One row per sample, for a spreadsheet'],
      ['geojson', 'GeoJSON', 'One line per track, for a GIS'],
      ['kml', 'KML', 'One line per track in its vehicle colour, for Google Earth'],
    ]);
  });
});

describe('ROVTrace file', () => {
  it('writes the members in order, keeps nulls and drops the gap flag', () => {
    const trace = makeTrace({ id: 't', name: 'Dive 03', points: samples(T0, 2, { gapBefore: true, pitchDeg: null }) });
    const text = serializeRovTraceExport(buildRovTraceExport(trace, 'Étang', '2026-03-06T08:00:00.000Z'));
    const file = JSON.parse(text);
    expect(Object.keys(file)).toEqual([
      'format', 'schemaVersion', 'project', 'traceName', 'coordinateReferenceSystem', 'exportedAt', 'pointCount', 'points',
    ]);
    expect(file).toMatchObject({ format: 'ROVTrace', schemaVersion: 1, project: 'Étang', pointCount: 2, exportedAt: '2026-03-06T08:00:00.000Z' });
    expect(Object.keys(file.points[0])).toEqual([
      'timestamp', 'latitude', 'longitude', 'depthMeters', 'headingDeg', 'pitchDeg', 'rollDeg', 'speedKn',
    ]);
    expect(file.points[1]).toEqual({
      timestamp: '2026-03-05T14:07:01.000Z', latitude: 43.1001, longitude: 5.9001, depthMeters: 41,
      headingDeg: 45, pitchDeg: null, rollDeg: null, speedKn: 0.5,
    });
    expect(text).toContain('\n  "format": "ROVTrace",\n');
  });
});
