import { mkdirSync, readFileSync, rmSync, truncateSync, writeFileSync } from 'node:fs';
import { afterAll, describe, expect, it, vi } from 'vitest';
import { gebcoElevationPath, gebcoMetadataPath } from '../../data';
import { nodeHost } from '../../data/testing';
import { gebcoGridOf } from '../fixture/contextSurvey';
import { deleteGebcoContextCache, hasGebcoContextCache, loadGebcoContextCache, saveGebcoContextCache } from './contextCache';

vi.mock('../../shell/bridge', async () => (await import('../../data/testing')).bridgeOnNode());
afterAll(() => nodeHost.reset());

const grid = () => gebcoGridOf(4.9, 42.9, 6, 4, 0.004, (lon, lat) => -1000 + 100 * lon - 50 * lat);
let next = 0;
const newProject = () => `p${++next}`;

describe('the context cache', () => {
  it('round-trips the grid, its metadata and the margin, keys in file order', async () => {
    const id = newProject();
    const g = grid();
    g.elevations[5] = NaN;
    await saveGebcoContextCache(id, g, 20);
    expect(await hasGebcoContextCache(id)).toBe(true);
    const text = readFileSync(nodeHost.appDataPath(gebcoMetadataPath(id)), 'utf8');
    expect(Object.keys(JSON.parse(text))).toEqual([
      'providerId', 'datasetVersion', 'resolutionArcsec', 'bounds', 'gridWidth', 'gridHeight',
      'downloadedAtMs', 'sourceUrl', 'attribution', 'disclaimer', 'marginKm',
    ]);
    expect(readFileSync(nodeHost.appDataPath(gebcoElevationPath(id))).byteLength).toBe(4 * 24);

    const loaded = await loadGebcoContextCache(id);
    expect(loaded?.marginKm).toBe(20);
    expect(loaded?.grid.bounds).toEqual(g.bounds);
    expect(loaded?.grid.metadata).toEqual(g.metadata);
    // a non-finite cell reads as 0, as the provider gives it
    expect(loaded?.grid.elevations[5]).toBe(0);
    const expected = Float32Array.from(g.elevations, (v) => (Number.isFinite(v) ? v : 0));
    expect(loaded?.grid.elevations).toEqual(expected);
    expect(loaded?.grid.elevationRange).toEqual({ min: Math.min(...expected), max: Math.max(...expected) });
  });

  it('is missing before a save and after a delete', async () => {
    const id = newProject();
    expect(await loadGebcoContextCache(id)).toBeNull();
    expect(await hasGebcoContextCache(id)).toBe(false);
    await deleteGebcoContextCache(id);
    await saveGebcoContextCache(id, grid(), 20);
    await deleteGebcoContextCache(id);
    expect(await hasGebcoContextCache(id)).toBe(false);
  });

  it('keeps no cache when a new save stops before its heights are written', async () => {
    const id = newProject();
    await saveGebcoContextCache(id, grid(), 20);
    // Same size, other place: old heights under the new metadata would load as a wrong seabed.
    const moved = gebcoGridOf(7.1, 40.2, 6, 4, 0.004, () => -2500);
    const heights = nodeHost.appDataPath(gebcoElevationPath(id));
    rmSync(heights);
    mkdirSync(heights);
    await expect(saveGebcoContextCache(id, moved, 30)).rejects.toBeDefined();
    expect(await hasGebcoContextCache(id)).toBe(false);
    expect(await loadGebcoContextCache(id)).toBeNull();
    rmSync(heights, { recursive: true });
    await saveGebcoContextCache(id, moved, 30);
    expect((await loadGebcoContextCache(id))?.grid.bounds).toEqual(moved.bounds);
  });

  it('clamps a stored margin into 1..200', async () => {
    const id = newProject();
    await saveGebcoContextCache(id, grid(), 900);
    expect((await loadGebcoContextCache(id))?.marginKm).toBe(200);
  });

  const edit = (change: (m: Record<string, unknown>) => void) => (id: string) => {
    const file = nodeHost.appDataPath(gebcoMetadataPath(id));
    const m = JSON.parse(readFileSync(file, 'utf8')) as Record<string, unknown>;
    change(m);
    writeFileSync(file, JSON.stringify(m));
  };
  it.each<[string, (id: string) => void]>([
    ['elevation.bin one float short', (id) => truncateSync(nodeHost.appDataPath(gebcoElevationPath(id)), 4 * 23)],
    ['elevation.bin missing', (id) => truncateSync(nodeHost.appDataPath(gebcoElevationPath(id)), 0)],
    ['a size over the cell limit', edit((m) => Object.assign(m, { gridWidth: 2000, gridHeight: 1000 }))],
    ['a fractional width', edit((m) => Object.assign(m, { gridWidth: 5.5 }))],
    ['reversed bounds', edit((m) => Object.assign(m, { bounds: { latMin: 43, latMax: 42.9, lonMin: 4.9, lonMax: 4.92 } }))],
    ['a latitude past the pole', edit((m) => Object.assign(m, { bounds: { latMin: 89, latMax: 91, lonMin: 4.9, lonMax: 4.92 } }))],
    ['a text where a number belongs', edit((m) => Object.assign(m, { resolutionArcsec: '15' }))],
    ['a number where a text belongs', edit((m) => Object.assign(m, { attribution: 7 }))],
    ['another provider', edit((m) => Object.assign(m, { providerId: 'other' }))],
    ['no bounds', edit((m) => delete m.bounds)],
    ['unparsable JSON', (id) => writeFileSync(nodeHost.appDataPath(gebcoMetadataPath(id)), '{"providerId": "gebco",')],
  ])('counts %s as no cache', async (_name, breakIt) => {
    const id = newProject();
    await saveGebcoContextCache(id, grid(), 20);
    breakIt(id);
    expect(await loadGebcoContextCache(id)).toBeNull();
  });
});
