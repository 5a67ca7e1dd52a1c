import type { DatasetFormat, DatasetRow } from '../data';
import type { FrameOrigin } from '../geo';
import type { ImportMetadata, TerrainMesh, TerrainStyle } from '../terrain';

/** One terrain of the open project, in the order the project lists them; the first is primary. */
export interface TerrainLayer {
  id: string;
  name: string;
  visible: boolean;
  kind: 'bathymetry';
  mesh: TerrainMesh;
  metadata: ImportMetadata;
  origin: FrameOrigin;
  style: TerrainStyle;
  format: DatasetFormat;
  importedAt: string;
}

/** A dataset row whose terrain could not be rebuilt. */
export interface FailedTerrain {
  id: string;
  name: string;
  message: string;
}

export function layerFromRow(
  row: DatasetRow,
  result: { mesh: TerrainMesh; metadata: ImportMetadata; origin: FrameOrigin },
  style: TerrainStyle,
): TerrainLayer {
  return {
    id: row.id,
    name: row.name,
    visible: row.visible !== 0,
    kind: 'bathymetry',
    mesh: result.mesh,
    metadata: result.metadata,
    origin: result.origin,
    style,
    format: row.format,
    importedAt: row.created_at,
  };
}
