import type { EnuProjector } from '../../geo';
import { locateInHeightGrid, sampleTerrainHeight } from '../heightLookup';
import type { TerrainMesh } from '../terrainTypes';

// The existing tiles, built once per survey mesh: coverage is decided by the
// tiles, so tiles skipped for sparse data let GEBCO show through.
const tileSets = new WeakMap<TerrainMesh, Set<string>>();

const tileKey = (chunkX: number, chunkY: number) => `${chunkX},${chunkY}`;

function tilesOf(mesh: TerrainMesh): Set<string> {
  let tiles = tileSets.get(mesh);
  if (!tiles) {
    tiles = new Set(mesh.chunks.map((chunk) => tileKey(chunk.chunkX, chunk.chunkY)));
    tileSets.set(mesh, tiles);
  }
  return tiles;
}

/** Whether scene (x, z) lies on a tile of the survey. */
export function isOverSurveyAt(mesh: TerrainMesh, x: number, z: number): boolean {
  const grid = mesh.heightGrid;
  if (sampleTerrainHeight(grid, x, z) === null) return false;
  const cell = locateInHeightGrid(grid, x, z);
  if (!cell) return false;
  const span = mesh.chunkGridSize - 1;
  return tilesOf(mesh).has(tileKey(Math.floor(cell.col0 / span), Math.floor(cell.row0 / span)));
}

export function isOverSurveyData(mesh: TerrainMesh, projector: Pick<EnuProjector, 'toSceneLocal'>, lon: number, lat: number): boolean {
  const [x, , z] = projector.toSceneLocal(lon, lat, 0);
  return isOverSurveyAt(mesh, x, z);
}
