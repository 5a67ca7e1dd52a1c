import type { DatasetRow } from '../data';
import type { HeightGrid, ImportResult, TerrainMesh } from '../terrain';

// A scene that records every call by name, for the viewer's tests.
export function recordingScene(over: Record<string, (...args: any[]) => unknown> = {}) {
  const calls: { name: string; args: unknown[] }[] = [];
  const container = document.createElement('div');
  const scene = new Proxy(over as Record<string, unknown>, {
    get(target, name) {
      if (typeof name !== 'string' || name === 'then') return undefined;
      if (name === 'container') return container;
      return (...args: unknown[]) => {
        calls.push({ name, args });
        const own = target[name];
        if (typeof own === 'function') return own(...args);
        if (name === 'prechauffer') return Promise.resolve();
        if (name === 'captureThumbnail') return Promise.resolve(Uint8Array.of(137, 80, 78, 71));
        if (name === 'getVehicleLabelScreenPositions' || name === 'getFantomeLabelScreenPositions' || name === 'lireEtatsEngins') return new Map();
        return undefined;
      };
    },
  });
  return { scene: scene as any, calls, names: () => calls.map((c) => c.name) };
}

const heightGrid: HeightGrid = {
  width: 2, height: 2, elevations: Float32Array.from([-40, -30, -20, -10]), geodeticElevations: Float32Array.from([-40, -30, -20, -10]),
  originX: 0, originZ: 0, stepColX: 1, stepColZ: 0, stepRowX: 0, stepRowZ: -1,
};

export const testMesh = { heightGrid, resolutionMeters: 2, pointCount: 1200, elevationRange: { min: -40, max: -10 }, heightRange: { min: -40, max: -10 }, chunks: [] } as unknown as TerrainMesh;

export function datasetRow(id: string, over: Partial<DatasetRow> = {}): DatasetRow {
  return { id, project_id: 'p1', name: `${id}.xyz`, format: 'xyz', visible: 1, created_at: '2026-01-01', style: null, ...over } as DatasetRow;
}

export function loadedTerrain(lon = 5, lat = 43): ImportResult {
  const origin = { lon, lat, elevation: 0 };
  return {
    mesh: testMesh,
    origin,
    naturalOrigin: origin,
    metadata: { pointCount: 4, center: { lat, lon }, latRange: { min: lat, max: lat }, lonRange: { min: lon, max: lon }, sourceFileName: 'a.xyz' },
  } as unknown as ImportResult;
}
