import { execFileSync } from 'node:child_process';
import { existsSync, mkdirSync, readdirSync, readFileSync } from 'node:fs';
import path from 'node:path';
import type { Page } from 'playwright-core';
import { beforeAll, describe, expect, it } from 'vitest';
import { buildPoisModule, loadPoisModule } from './fixtures/poisModule';
import { withHost } from './harness/withHost';

// The three exports of 25 points written through the save dialog and the host's export command,
// then opened by real readers: GDAL for all three, Python's XML parser for the KML.

let files: Map<string, string>;
beforeAll(async () => {
  files = await buildPoisModule();
}, 180_000);

const { host, openPage } = withHost({ args: ['--test-control'] });

async function answerDialogs(answers: unknown[]) {
  const main = new URL(host.urls.main);
  const address = new URL('/__velmora/test-control/dialog', main.origin);
  address.searchParams.set('token', main.searchParams.get('token')!);
  const reply = await fetch(address, { method: 'POST', body: JSON.stringify(answers) });
  expect(reply.status).toBe(200);
}

async function seeded(): Promise<{ page: Page; projectId: string; groups: { title: string; ids: string[] }[] }> {
  const page = await openPage('main', host.urls.main);
  await loadPoisModule(page, files);
  const seed = await page.evaluate(async () => {
    const s = (window as any).__pois;
    const project = await s.createProject(`Exports ${Math.random()}`, '');
    const deb = await s.createPoiType(project.id, { code: 'DEB', label: 'Debris', color: '#3B82F6' });
    const wrecks = await s.createSiteFolder(project.id, 'Wrecks & co', null);
    const ids: string[] = [];
    for (let i = 0; i < 25; i++) {
      const poi = await s.createPoi({
        projectId: project.id, latitude: 12.5 + i / 1000, longitude: -4.25 - i / 1000, elevation: i === 0 ? 0 : -10 - i,
        terrainElevation: i % 2 === 0 ? null : -50, typeId: i < 10 ? deb.id : null, folderId: i < 5 ? wrecks.id : null,
        recordedAt: new Date(Date.UTC(2026, 2, 4 + (i % 2), 10, i)).toISOString(),
      });
      ids.push(poi.id);
    }
    await s.updatePois(ids.slice(0, 3), { addTags: ['anchor', 'chain'], status: 'review' });
    return { projectId: project.id, ids, folderId: wrecks.id };
  });
  const groups = [
    { title: 'Wrecks & co', ids: seed.ids.slice(0, 5) },
    { title: 'Day 1 · Wed 4 Mar', ids: seed.ids.slice(5).filter((_, i) => i % 2 === 1) },
    { title: 'Day 2 · Thu 5 Mar', ids: seed.ids.slice(5).filter((_, i) => i % 2 === 0) },
  ];
  return { page, projectId: seed.projectId, groups };
}

const exportVia = (page: Page, projectId: string, format: string, groups: unknown) =>
  page.evaluate(([p, f, g]) => (window as any).__pois.exportProjectPoints(p, f, g), [projectId, format, groups] as const);

const ogr = (...args: string[]) => execFileSync('ogrinfo', ['-ro', '-al', '-so', ...args], { encoding: 'utf8' });
const featureCounts = (text: string) => [...text.matchAll(/Feature Count: (\d+)/g)].map((m) => Number(m[1]));

describe('point exports through the host', () => {
  it('write CSV, GeoJSON and KML files that GDAL and an XML parser read whole', async () => {
    const { page, projectId, groups } = await seeded();
    const outside = path.join(host.home, 'exports');
    mkdirSync(outside, { recursive: true });
    const csv = path.join(outside, 'points.csv');
    const geojson = path.join(outside, 'points.geojson');
    const kml = path.join(outside, 'points.kml');
    await answerDialogs([csv, geojson, kml]);
    expect(await exportVia(page, projectId, 'csv', [])).toBe(csv);
    expect(await exportVia(page, projectId, 'geojson', [])).toBe(geojson);
    expect(await exportVia(page, projectId, 'kml', groups)).toBe(kml);

    const csvText = readFileSync(csv, 'utf8');
    expect(csvText.startsWith('\uFEFFID,Type code,Type,Status,Date UTC,')).toBe(true);
    expect(csvText.split('\r\n')).toHaveLength(27);
    expect(csvText).toContain(',12.5000000,-4.2500000,');
    const csvInfo = ogr('-oo', 'X_POSSIBLE_NAMES=Longitude', '-oo', 'Y_POSSIBLE_NAMES=Latitude', csv);
    expect(featureCounts(csvInfo)).toEqual([25]);
    expect(csvInfo).toMatch(/Geometry: Point/);

    const geoInfo = ogr(geojson);
    expect(featureCounts(geoInfo)).toEqual([25]);
    for (const field of ['name', 'typeCode', 'heightAboveSeabed', 'marker-color', 'tags']) expect(geoInfo).toContain(`${field}:`);
    expect(geoInfo).toMatch(/Geometry: 3D Point/);

    // Each KML folder is a layer of its own.
    const kmlInfo = execFileSync('ogrinfo', ['-ro', '-so', kml], { encoding: 'utf8' });
    expect(kmlInfo).toContain('Wrecks & co');
    expect(kmlInfo).toContain('Day 1 · Wed 4 Mar');
    expect(featureCounts(ogr(kml)).reduce((a, b) => a + b, 0)).toBe(25);
    const parsed = execFileSync(
      'python3',
      [
        '-c',
        [
          'import sys, xml.etree.ElementTree as ET',
          "ns = {'k': 'http://www.opengis.net/kml/2.2', 'gx': 'http://www.google.com/kml/ext/2.2'}",
          'root = ET.parse(sys.argv[1]).getroot()',
          "marks = root.findall('.//k:Placemark', ns)",
          "modes = {m.text for m in root.findall('.//gx:altitudeMode', ns)}",
          "styles = [s.get('id') for s in root.findall('.//k:Style', ns)]",
          "first = root.find('.//k:Folder/k:Placemark/k:description', ns).text",
          "print(len(marks), sorted(modes), styles, first.split('<br/>')[0], sep='|')",
        ].join('\n'),
        kml,
      ],
      { encoding: 'utf8' },
    );
    expect(parsed.trim()).toBe("25|['clampToSeaFloor']|['c3b82f6']|Type: Debris (DEB)");
  });

  it('write nothing when the dialog is cancelled, and a path beside the picked one is refused', async () => {
    const { page, projectId } = await seeded();
    const picked = path.join(host.home, 'picked', 'mine.geojson');
    mkdirSync(path.dirname(picked), { recursive: true });
    await answerDialogs([null]);
    expect(await exportVia(page, projectId, 'csv', [])).toBeNull();
    expect(readdirSync(path.dirname(picked))).toEqual([]);
    await answerDialogs([picked]);
    expect(await exportVia(page, projectId, 'geojson', [])).toBe(picked);
    const beside = path.join(path.dirname(picked), 'other.geojson');
    const refused = await page.evaluate(async (p) => {
      try {
        await (window as any).__pois.writeExportFile(p, new TextEncoder().encode('{}'));
        return 'written';
      } catch (error) {
        return String((error as Error).message ?? error);
      }
    }, beside);
    expect(refused).toContain('forbidden path');
    expect(existsSync(beside)).toBe(false);
  });
});
