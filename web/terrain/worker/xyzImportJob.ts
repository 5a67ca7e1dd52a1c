import type { ElevationGrid } from '../elevationGrid';
import { checkElevationGrid } from '../readers/checkElevationGrid';
import { gridWgs84Points } from '../readers/gridFromPoints';
import { checkTextGridDensity } from '../readers/sparseTextGrid';
import { resampleUtmGrid } from '../readers/resampleUtmGrid';
import { measureSourceSpacing } from '../readers/sourceSpacing';
import { readEmoPoints, readXyzPoints } from '../readers/textPoints';
import type { ImportRequest, PostMessage } from './import.protocol';
import { errorText, streamTiles, tileWorkersUp, type TilingOptions } from './streamTiles';

/** A new import of points too sparse to grid ends here; a stored terrain keeps opening as it did. */
function refuseSparse(request: ImportRequest, grid: ElevationGrid, pointCount: number): void {
  if (request.rebuild) return;
  checkElevationGrid(grid);
  checkTextGridDensity(grid, pointCount);
}

/** The text worker's whole job for one request; every failure becomes one error message. */
export async function runXyzImport(request: ImportRequest, post: PostMessage, tiling?: TilingOptions): Promise<void> {
  try {
    if (request.format !== 'xyz' && request.format !== 'emo') {
      throw new Error(`xyzImportWorker received an unsupported request (format="${request.format}").`);
    }
    post({ type: 'progress', phase: 'Reading the file' });
    const up = tileWorkersUp(request, tiling);
    if (up) await up;
    const text = request.text ?? '';
    if (request.format === 'emo') {
      const points = readEmoPoints(text);
      post({ type: 'progress', phase: 'Building the grid' });
      const grid = gridWgs84Points(points, request.sourceFileName);
      refuseSparse(request, grid, points.xs.length);
      await streamTiles(grid, request, () => ({
        pointCount: points.xs.length,
        skippedRows: points.skippedRows,
        replacedPoints: grid.replacedPoints,
      }), post, tiling);
      return;
    }
    const mapping = request.mapping ?? { lonColumn: 0, latColumn: 1, elevationColumn: 2 };
    const points = readXyzPoints(text, request.delimiter ?? 'space', request.hasHeader ?? false, mapping, request.elevationSign);
    const system = request.coordinateSystem ?? { kind: 'wgs84' };
    const spacing = measureSourceSpacing(points.xs, points.ys, system.kind === 'wgs84');
    post({ type: 'progress', phase: 'Building the grid' });
    if (system.kind === 'utm') {
      const grid = resampleUtmGrid(points, { zone: system.zone, hemisphere: system.hemisphere }, request.sourceFileName);
      refuseSparse(request, grid, points.xs.length);
      await streamTiles(grid, request, () => ({
        pointCount: points.xs.length,
        skippedRows: points.skippedRows,
        sourceCrs: grid.sourceCrs,
        sourceSpacingMeters: spacing,
        outsideCells: grid.outsideCells,
        replacedPoints: grid.replacedPoints,
      }), post, tiling);
      return;
    }
    const grid = gridWgs84Points(points, request.sourceFileName);
    refuseSparse(request, grid, points.xs.length);
    await streamTiles(grid, request, () => ({
      pointCount: points.xs.length,
      skippedRows: points.skippedRows,
      sourceSpacingMeters: spacing,
      replacedPoints: grid.replacedPoints,
    }), post, tiling);
  } catch (error) {
    post({ type: 'error', message: errorText(error) });
  }
}
