import type { DatasetRow } from '../../data';
import type { FrameOrigin } from '../../geo';
import {
  defaultTerrainStyle,
  applyTerrainStyle,
  encodeGebcoGridFile,
  GEBCO_PATCH_SIDE_KM,
  squareBoundsAround,
  validateGebcoSelection,
  type GebcoProvider,
  type ImportRequest,
  type ImportResult,
  type ImportRun,
  type TerrainStyle,
} from '../../terrain';
import type { OpeningScene } from '../openTerrains';
import { layerFromRow, type TerrainLayer } from '../terrainLayer';

export interface FallbackTerrainDeps {
  projectId: string;
  provider: Pick<GebcoProvider, 'getElevationGrid'>;
  runImport(request: ImportRequest): Pick<ImportRun, 'result'>;
  importDataset(projectId: string, request: ImportRequest, result: ImportResult): Promise<DatasetRow>;
  getProjectFrameOrigin(projectId: string): Promise<FrameOrigin | undefined>;
  dbUpdateDatasetStyle(id: string, style: string): Promise<void>;
  compter<T>(promise: Promise<T>): Promise<T>;
  /** The viewer's scene, or null once it has gone. */
  scene(): OpeningScene | null;
  terrainsVisible(): boolean;
  /** Appends the layer; it takes no selection and opens no panel. */
  onLayer(layer: TerrainLayer): void;
  saveThumbnail(): Promise<void>;
}

const FAILED = 'Could not auto-load a GEBCO terrain patch for the wave forecast';

/** A seabed to draw waves on: bathymetry colours, no contours, the water shown. */
export function fallbackTerrainStyle(mesh: Parameters<typeof defaultTerrainStyle>[0]): TerrainStyle {
  const style = defaultTerrainStyle(mesh);
  return { ...style, contours: false, elevationPalette: 'bathymetry', water: { ...style.water, visible: true } };
}

/**
 * Fetches and stores a GEBCO square around the point for a project that has no terrain.
 * Answers the new terrain's id, or null when none could be made or the viewer has gone.
 */
export async function terrainDeSecours(lon: number, lat: number, deps: FallbackTerrainDeps): Promise<string | null> {
  const where = `${lat.toFixed(2)}, ${lon.toFixed(2)}`;
  const bounds = squareBoundsAround(lon, lat, GEBCO_PATCH_SIDE_KM);
  const check = validateGebcoSelection(bounds);
  if (!check.ok) {
    console.warn(`Could not auto-load a GEBCO terrain patch near ${where}: ${check.reason}`);
    return null;
  }
  try {
    return await deps.compter(
      (async () => {
        const grid = await deps.provider.getElevationGrid(bounds);
        const bytes = encodeGebcoGridFile(grid);
        const frameOrigin = await deps.getProjectFrameOrigin(deps.projectId);
        const request: ImportRequest = {
          type: 'import',
          format: 'gebco',
          buffer: bytes.buffer.slice(bytes.byteOffset, bytes.byteOffset + bytes.byteLength) as ArrayBuffer,
          sourceFileName: `GEBCO ${where}`,
          ...(frameOrigin ? { frameOrigin } : {}),
        };
        const result = await deps.runImport(request).result;
        const row = await deps.importDataset(deps.projectId, request, result);
        const style = fallbackTerrainStyle(result.mesh);
        const scene = deps.scene();
        if (scene) {
          scene.addLayer(row.id, result.mesh, result.origin);
          if (!deps.terrainsVisible()) scene.setLayerVisible(row.id, false);
          scene.fitAll();
          // The whole style, so what is drawn is what the style panel shows.
          applyTerrainStyle(scene, row.id, style, style);
        }
        // The terrain is stored and drawn: a lost style write is no reason to leave it out of the list.
        await deps.dbUpdateDatasetStyle(row.id, JSON.stringify(style)).catch((error: unknown) =>
          console.error("Couldn't save the terrain's style", error),
        );
        // A viewer gone meanwhile finds the terrain stored when the project opens again.
        if (!deps.scene()) return null;
        deps.onLayer({ ...layerFromRow(row, result, style), name: request.sourceFileName, visible: true });
        await deps.saveThumbnail();
        return row.id;
      })(),
    );
  } catch (error) {
    console.warn(FAILED, error);
    return null;
  }
}
