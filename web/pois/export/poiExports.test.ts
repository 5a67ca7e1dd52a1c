import { describe, expect, it } from 'vitest';
import { point } from '../testing';
import type { PoiAttachment } from '../attachments/poiAttachment';
import type { PoiType } from '../types/poiType';
import { poisToCsv } from './poiCsv';
import { buildPoiExportRows, type PoiExportRow } from './poiExportRows';
import { poisToGeoJson } from './poiGeoJson';
import { kmlColourKey, poisToKml } from './poiKml';
import { poiExportFileName } from './poiExportFile';
import { fixed } from './numbers';

const base: PoiExportRow = {
  id: 'id-1', name: 'DEB-001', typeCode: 'DEB', typeLabel: 'Debris', status: 'To review', recordedAtUtc: '2026-03-04T10:20:30.000Z',
  localTime: '2026-03-04 11:20', dive: 'Dive A · 4 Mar', vehicle: 'Falcon', latitude: 12.5, longitude: -4.25, depth: -0, heightAboveSeabed: null,
  folder: 'Wrecks / North', tags: ['anchor', 'chain'], comment: 'Chain, "big"', photos: ['a.jpg', 'b.jpg'], color: '#3B82F6',
};
const second: PoiExportRow = {
  ...base, id: 'id-2', name: 'Rock <2>', typeCode: '', typeLabel: '', status: '', recordedAtUtc: '', localTime: '', dive: '', vehicle: '',
  latitude: 43.123456789, longitude: 5.00000004, depth: 41.999, heightAboveSeabed: 2.004, folder: '', tags: [], comment: 'first & line\nsecond',
  photos: [], color: '#3b82f6',
};

describe('CSV', () => {
  it('writes the header, the name as ID, fixed decimals, quoted fields, CR LF and a byte-order mark', () => {
    expect(poisToCsv([base, second])).toBe(
      '\uFEFFID,Type code,Type,Status,Date UTC,Time UTC,Local time,Dive,Vehicle,Latitude,Longitude,Depth (m),Height above seabed (m),Folder,Tags,Comment,Photos\r\n' +
        'DEB-001,DEB,Debris,To review,2026-03-04,10:20:30,2026-03-04 11:20,Dive A · 4 Mar,Falcon,12.5000000,-4.2500000,0.00,,Wrecks / North,anchor;chain,"Chain, ""big""",a.jpg;b.jpg\r\n' +
        'Rock <2>,,,,,,,,,43.1234568,5.0000000,42.00,2.00,,,"first & line\nsecond",\r\n',
    );
  });

  it.each([
    [-0.001, 2, '0.00'],
    [-0.006, 2, '-0.01'],
    [null, 2, ''],
    [Number.NaN, 7, ''],
  ])('fixes %s to %s decimals as %s', (value, n, text) => {
    expect(fixed(value, n)).toBe(text);
  });
});

describe('GeoJSON', () => {
  it('writes two-space features in the property order, rounded, with null for no seabed', () => {
    const text = poisToGeoJson([base, second]);
    expect(text.split('\n').slice(0, 12).join('\n')).toBe(
      '{\n  "type": "FeatureCollection",\n  "features": [\n    {\n      "type": "Feature",\n      "id": "id-1",\n      "geometry": {\n        "type": "Point",\n        "coordinates": [\n          -4.25,\n          12.5,\n          0',
    );
    const parsed = JSON.parse(text);
    expect(Object.keys(parsed.features[0].properties)).toEqual([
      'name', 'typeCode', 'type', 'status', 'recordedAtUtc', 'localTime', 'dive', 'vehicle', 'depth', 'heightAboveSeabed', 'folder', 'tags', 'comment', 'photos', 'color', 'marker-color',
    ]);
    expect(Object.is(parsed.features[0].geometry.coordinates[2], 0)).toBe(true);
    expect(parsed.features[0].properties).toMatchObject({ depth: 0, heightAboveSeabed: null, 'marker-color': '#3B82F6', tags: ['anchor', 'chain'] });
    expect(parsed.features[1].geometry.coordinates).toEqual([5, 43.1234568, -42]);
    expect(parsed.features[1].properties).toMatchObject({ depth: 42, heightAboveSeabed: 2 });
  });
});

describe('KML', () => {
  it('writes one style per colour, the groups as folders, the rest at the top, escaped twice in descriptions', () => {
    const text = poisToKml([base, second], [{ title: 'Wrecks & co', ids: ['id-1', 'missing'] }, { title: 'Empty', ids: [] }], 'Points of interest');
    const href = 'https://maps.google.com/mapfiles/kml/shapes/placemark_circle.png';
    expect(text).toBe(
      [
        '<?xml version="1.0" encoding="UTF-8"?>',
        '<kml xmlns="http://www.opengis.net/kml/2.2" xmlns:gx="http://www.google.com/kml/ext/2.2">',
        '<Document>',
        '<name>Points of interest</name>',
        `<Style id="c3b82f6"><IconStyle><color>fff6823b</color><scale>0.9</scale><Icon><href>${href}</href></Icon></IconStyle><LabelStyle><scale>0.8</scale></LabelStyle></Style>`,
        '<Folder><name>Wrecks &amp; co</name>',
        '<Placemark><name>DEB-001</name><description>Type: Debris (DEB)&lt;br/&gt;Status: To review&lt;br/&gt;Time UTC: 2026-03-04 10:20:30&lt;br/&gt;Depth: 0.0 m&lt;br/&gt;Chain, &quot;big&quot;</description>' +
          '<TimeStamp><when>2026-03-04T10:20:30.000Z</when></TimeStamp><styleUrl>#c3b82f6</styleUrl><ExtendedData>' +
          '<Data name="typeCode"><value>DEB</value></Data><Data name="type"><value>Debris</value></Data><Data name="status"><value>To review</value></Data>' +
          '<Data name="recordedAtUtc"><value>2026-03-04T10:20:30.000Z</value></Data><Data name="dive"><value>Dive A · 4 Mar</value></Data>' +
          '<Data name="vehicle"><value>Falcon</value></Data><Data name="depth"><value>0.00</value></Data><Data name="heightAboveSeabed"><value></value></Data>' +
          '<Data name="folder"><value>Wrecks / North</value></Data><Data name="tags"><value>anchor;chain</value></Data></ExtendedData>' +
          '<Point><gx:altitudeMode>clampToSeaFloor</gx:altitudeMode><coordinates>-4.25,12.5,0</coordinates></Point></Placemark>',
        '</Folder>',
        '<Placemark><name>Rock &lt;2&gt;</name><description>Depth: 42.0 m&lt;br/&gt;first &amp;amp; line&lt;br/&gt;second</description>' +
          '<styleUrl>#c3b82f6</styleUrl><ExtendedData>' +
          '<Data name="typeCode"><value></value></Data><Data name="type"><value></value></Data><Data name="status"><value></value></Data>' +
          '<Data name="recordedAtUtc"><value></value></Data><Data name="dive"><value></value></Data><Data name="vehicle"><value></value></Data>' +
          '<Data name="depth"><value>42.00</value></Data><Data name="heightAboveSeabed"><value>2.00</value></Data>' +
          '<Data name="folder"><value></value></Data><Data name="tags"><value></value></Data></ExtendedData>' +
          '<Point><gx:altitudeMode>clampToSeaFloor</gx:altitudeMode><coordinates>5,43.1234568,-42</coordinates></Point></Placemark>',
        '</Document>',
        '</kml>',
        '',
      ].join('\n'),
    );
    expect(text).not.toContain('\r');
  });

  it.each([
    ['#3B82F6', '3b82f6'],
    ['abc', 'aabbcc'],
    ['#12345', 'ffffff'],
    ['red', 'ffffff'],
  ])('colour key of %s', (colour, key) => {
    expect(kmlColourKey(colour)).toBe(key);
  });
});

describe('export rows and names', () => {
  it('reads the point, its type, dive, vehicle, folder, photos and colour', () => {
    const recorded = new Date(2026, 2, 4, 9, 5).getTime();
    const type: PoiType = { id: 't', projectId: 'p', code: 'DEB', label: 'Debris', color: '#f4a83b', sortOrder: 1, archived: false, createdAt: '', updatedAt: '' };
    const piece = (name: string, kind: PoiAttachment['type'], createdAt: string): PoiAttachment => ({
      id: name, poiId: 'a', type: kind, originalFilename: name, projectPath: '', mimeType: '', createdAt,
    });
    const rows = buildPoiExportRows(
      [
        point('a', { name: 'DEB-001', typeId: 't', status: 'dismissed', recordedAt: new Date(recorded).toISOString(), elevation: -40, terrainElevation: -42, folderId: 'f2', tags: ['x'] }),
        point('b', { createdAt: 'never', elevation: 0 }),
      ],
      {
        typesById: new Map([['t', type]]),
        foldersById: new Map([
          ['f1', { id: 'f1', projectId: 'p', family: 'pois', parentId: null, name: 'Wrecks', sortOrder: 1, createdAt: '', updatedAt: '' }],
          ['f2', { id: 'f2', projectId: 'p', family: 'pois', parentId: 'f1', name: 'North', sortOrder: 1, createdAt: '', updatedAt: '' }],
        ]),
        plongees: [{ id: 'd', nom: 'Dive A', debutMs: recorded - 1000, finMs: recorded + 1000, vehicleIds: ['v'] }],
        vehicles: [{ id: 'v', name: 'Falcon' }],
        pieces: new Map([['a', [piece('late.jpg', 'photo', '2026-03-05'), piece('clip.mp4', 'video', '2026-03-01'), piece('early.jpg', 'photo', '2026-03-02')]]]),
      },
    );
    expect(rows[0]).toEqual({
      id: 'a', name: 'DEB-001', typeCode: 'DEB', typeLabel: 'Debris', status: 'Dismissed', recordedAtUtc: new Date(recorded).toISOString(),
      localTime: '2026-03-04 09:05', dive: 'Dive A · 4 Mar', vehicle: 'Falcon', latitude: 43, longitude: 5, depth: 40, heightAboveSeabed: 2,
      folder: 'Wrecks / North', tags: ['x'], comment: '', photos: ['early.jpg', 'late.jpg'], color: '#f4a83b',
    });
    expect(rows[1]).toMatchObject({ recordedAtUtc: '', localTime: '', dive: '', vehicle: '', heightAboveSeabed: null, folder: '', typeCode: '' });
  });

  it.each([
    ['csv', new Date(Date.UTC(2026, 2, 4, 23, 30)), 'project_points_2026-03-04.csv'],
    ['geojson', new Date(Date.UTC(2026, 11, 31, 0, 0)), 'project_points_2026-12-31.geojson'],
  ] as const)('default name for %s', (format, now, name) => {
    expect(poiExportFileName(format, now)).toBe(name);
  });
});
