// A GEBCO grid seen as the node grid the tile placer takes, so its nodes get
// the same one-trigonometry-pass-per-row-and-column placement as the tiles.
import type { EnuProjector } from '../../geo';
import { GridPlacer } from '../tiler/gridPlacer';
import type { GebcoGrid } from '../gebco/gebcoGrid';

export interface NodeSteps {
  dLon: number;
  dLat: number;
}

export function gebcoNodeSteps(grid: GebcoGrid): NodeSteps {
  const { bounds, gridWidth, gridHeight } = grid;
  return {
    dLon: gridWidth > 1 ? (bounds.lonMax - bounds.lonMin) / (gridWidth - 1) : 0,
    dLat: gridHeight > 1 ? (bounds.latMax - bounds.latMin) / (gridHeight - 1) : 0,
  };
}

export function gebcoPlacer(grid: GebcoGrid, projector: EnuProjector): GridPlacer {
  const { dLon, dLat } = gebcoNodeSteps(grid);
  return new GridPlacer(
    {
      width: grid.gridWidth,
      height: grid.gridHeight,
      elevations: grid.elevations,
      lonMin: grid.bounds.lonMin,
      lonMax: grid.bounds.lonMax,
      latMin: grid.bounds.latMin,
      latMax: grid.bounds.latMax,
      resolutionLonDeg: dLon,
      resolutionLatDeg: dLat,
      sourceCrs: 'EPSG:4326',
      sourceFileName: 'gebco',
    },
    projector.origin,
  );
}
