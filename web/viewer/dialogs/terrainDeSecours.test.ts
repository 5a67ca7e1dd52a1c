import { afterEach, describe, expect, it, vi } from 'vitest';
import { readGebcoGridFile, type GebcoGrid, type ImportRequest } from '../../terrain';
import { datasetRow, loadedTerrain, recordingScene } from '../testScene';
import { terrainDeSecours, type FallbackTerrainDeps } from './terrainDeSecours';

afterEach(() => vi.restoreAllMocks());

const grid: GebcoGrid = {
  bounds: { latMin: 42.37, latMax: 43.63, lonMin: 4.14, lonMax: 5.86 },
  gridWidth: 2,
  gridHeight: 2,
  elevations: Float32Array.from([-900, -800, -700, -600]),
  elevationRange: { min: -900, max: -600 },
  metadata: {
    source: 'GEBCO', datasetVersion: '2024', resolutionArcsec: 15, downloadedAtMs: 0,
    sourceUrl: 'https://127.0.0.1/gebco', attribution: 'GEBCO Compilation Group', disclaimer: 'Not for navigation.',
  },
};

function fakes(over: Partial<FallbackTerrainDeps> = {}) {
  const recorded = recordingScene();
  let scene: typeof recorded.scene | null = recorded.scene;
  let counted = 0;
  const seen = { counts: [] as number[], requests: [] as ImportRequest[], styles: [] as [string, string][], layers: [] as unknown[] };
  const deps: FallbackTerrainDeps = {
    projectId: 'p1',
    provider: { getElevationGrid: vi.fn(async () => grid) },
    runImport: (request) => {
      seen.requests.push(request);
      return { result: Promise.resolve(loadedTerrain(5, 43)) };
    },
    importDataset: vi.fn(async () => datasetRow('g1', { format: 'gebco' as never, name: 'GEBCO 43.00, 5.00' })),
    getProjectFrameOrigin: async () => ({ lon: 5.01, lat: 43.02, elevation: 0 }),
    dbUpdateDatasetStyle: async (id, style) => void seen.styles.push([id, style]),
    compter: (promise) => {
      counted += 1;
      seen.counts.push(counted);
      return promise.finally(() => {
        counted -= 1;
        seen.counts.push(counted);
      });
    },
    scene: () => scene,
    terrainsVisible: () => true,
    onLayer: (layer) => void seen.layers.push(layer),
    saveThumbnail: vi.fn(async () => undefined),
    ...over,
  };
  return { deps, recorded, seen, leave: () => (scene = null) };
}

describe('a seabed fetched for a wave forecast', () => {
  it('refuses a square past 80° with the warning, counting nothing', async () => {
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => undefined);
    const f = fakes();
    expect(await terrainDeSecours(5.004, 85, f.deps)).toBeNull();
    expect(warn).toHaveBeenCalledWith(
      'Could not auto-load a GEBCO terrain patch near 85.00, 5.00: Selection extends beyond 80° latitude, which is not supported.',
    );
    expect(f.seen.counts).toEqual([]);
    expect(f.deps.provider.getElevationGrid).not.toHaveBeenCalled();
  });

  it('a failing fetch logs, answers null and leaves the counter at 0', async () => {
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => undefined);
    const f = fakes({ provider: { getElevationGrid: () => Promise.reject(new Error('HTTP 503')) } });
    expect(await terrainDeSecours(5, 43, f.deps)).toBeNull();
    expect(warn).toHaveBeenCalledWith('Could not auto-load a GEBCO terrain patch for the wave forecast', new Error('HTTP 503'));
    expect(f.seen.counts).toEqual([1, 0]);
    expect(f.recorded.calls).toEqual([]);
  });

  it('stores and draws the patch in its style, takes no selection, saves the thumbnail and answers the id', async () => {
    const f = fakes({ terrainsVisible: () => false });
    expect(await terrainDeSecours(5, 43, f.deps)).toBe('g1');
    const [request] = f.seen.requests;
    expect({ ...request, buffer: undefined }).toEqual({
      type: 'import', format: 'gebco', buffer: undefined, sourceFileName: 'GEBCO 43.00, 5.00', frameOrigin: { lon: 5.01, lat: 43.02, elevation: 0 },
    });
    expect(readGebcoGridFile(request.buffer!, 'patch').width).toBe(2);
    const [[id, json]] = f.seen.styles;
    const style = JSON.parse(json);
    expect([id, style.contours, style.elevationPalette, style.water.visible]).toEqual(['g1', false, 'bathymetry', true]);
    const names = f.recorded.names();
    expect(names.slice(0, 3)).toEqual(['addLayer', 'setLayerVisible', 'fitAll']);
    expect(f.recorded.calls.find((c) => c.name === 'setLayerPalette')!.args).toEqual(['g1', 'bathymetry']);
    expect(f.recorded.calls.find((c) => c.name === 'setLayerContours')!.args[1]).toBe(false);
    expect((f.recorded.calls.find((c) => c.name === 'setLayerWaterStyle')!.args[1] as { visible: boolean }).visible).toBe(true);
    // The range drawn is the one stored.
    expect(f.recorded.calls.find((c) => c.name === 'setLayerElevationRange')!.args).toEqual(['g1', style.rangeMin, style.rangeMax]);
    expect(names.some((n) => /select|open/i.test(n))).toBe(false);
    expect(f.seen.layers).toEqual([expect.objectContaining({ id: 'g1', name: 'GEBCO 43.00, 5.00', visible: true })]);
    expect(f.deps.saveThumbnail).toHaveBeenCalledTimes(1);
    expect(f.seen.counts).toEqual([1, 0]);
  });

  it('an answer after the viewer has gone keeps the stored terrain and touches no scene', async () => {
    let fetched: (g: GebcoGrid) => void = () => undefined;
    const f = fakes({ provider: { getElevationGrid: () => new Promise((done) => (fetched = done)) } });
    const answer = terrainDeSecours(5, 43, f.deps);
    f.leave();
    fetched(grid);
    expect(await answer).toBeNull();
    expect(f.deps.importDataset).toHaveBeenCalledTimes(1);
    expect(f.seen.styles).toHaveLength(1);
    expect(f.recorded.calls).toEqual([]);
    expect(f.seen.layers).toEqual([]);
    expect(f.deps.saveThumbnail).not.toHaveBeenCalled();
  });
});
