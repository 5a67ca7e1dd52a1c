// Soundings and track files are not grids: gridded, they leave every tile
// too empty to keep, and the import would end with a terrain of no tiles.
import { groupedNumber, type ElevationGrid } from '../elevationGrid';
import { CHUNK_GRID_SIZE, MIN_VALID_FRACTION } from '../terrainTypes';

const S = CHUNK_GRID_SIZE;

/** Whether some tile holds enough valid samples to be kept, counting the repeats past the grid's edge as the tiler does. */
export function keepsSomeTile(grid: Pick<ElevationGrid, 'width' | 'height' | 'elevations'>): boolean {
  const { width, height, elevations: e } = grid;
  const need = MIN_VALID_FRACTION * S * S;
  const columns = Math.ceil((width - 1) / (S - 1));
  const rows = Math.ceil((height - 1) / (S - 1));
  for (let cy = 0; cy < rows; cy++) {
    for (let cx = 0; cx < columns; cx++) {
      const c0 = cx * (S - 1);
      const cols = Math.min(S, width - c0);
      let count = 0;
      for (let j = 0; j < S; j++) {
        const row = Math.min(cy * (S - 1) + j, height - 1) * width + c0;
        for (let i = 0; i < cols; i++) if (e[row + i] === e[row + i]) count++;
        // the last column repeats to the tile's edge
        if (e[row + cols - 1] === e[row + cols - 1]) count += S - cols;
      }
      if (count >= need) return true;
    }
  }
  return false;
}

/** Refuses, at import, a text grid that would give no tile at all. */
export function checkTextGridDensity(grid: ElevationGrid, pointCount: number): void {
  if (keepsSomeTile(grid)) return;
  throw new Error(
    `Too few points for a grid: ${groupedNumber(pointCount)} points over ${groupedNumber(grid.width)} x ${groupedNumber(grid.height)} cells. ` +
      'This looks like soundings or a track, not a gridded surface: grid the soundings first (for example in your survey software) and import the grid.',
  );
}
