import { gridWgs84Points } from '../readers/gridFromPoints';
import { resampleUtmGrid } from '../readers/resampleUtmGrid';
import { measureSourceSpacing } from '../readers/sourceSpacing';
import { readEmoPoints, readXyzPoints } from '../readers/textPoints';
import type { ImportRequest, PostMessage } from './import.protocol';
import { errorText, streamTiles, type TilingOptions } from './streamTiles';

/** The text worker's whole job for one request; every failure becomes one error message. */
export async function runXyzImport(request: ImportRequest, post: PostMessage, tiling?: TilingOptions): Promise<void> {
  try {
    if (request.format !== 'xyz' && request.format !== 'emo') {
      throw new Error(`xyzImportWorker received an unsupported request (format="${request.format}").`);
    }
    post({ type: 'progress', phase: 'Reading the file' });
    const text = request.text ?? '';
    if (request.format === 'emo') {
      const points = readEmoPoints(text);
      post({ type: 'progress', phase: 'Building the grid' });
      const grid = gridWgs84Points(points, request.sourceFileName);
      await streamTiles(grid, request, () => ({ pointCount: points.xs.length, skippedRows: points.skippedRows }), post, tiling);
      return;
    }
    const mapping = request.mapping ?? { lonColumn: 0, latColumn: 1, elevationColumn: 2 };
    const points = readXyzPoints(text, request.delimiter ?? 'space', request.hasHeader ?? false, mapping, request.elevationSign);
    const system = request.coordinateSystem ?? { kind: 'wgs84' };
    const spacing = measureSourceSpacing(points.xs, points.ys, system.kind === 'wgs84');
    post({ type: 'progress', phase: 'Building the grid' });
    if (system.kind === 'utm') {
      const grid = resampleUtmGrid(points, { zone: system.zone, hemisphere: system.hemisphere }, request.sourceFileName);
      await streamTiles(grid, request, () => ({
        pointCount: points.xs.length,
        skippedRows: points.skippedRows,
        sourceCrs: grid.sourceCrs,
        sourceSpacingMeters: spacing,
        outsideCells: grid.outsideCells,
      }), post, tiling);
      return;
    }
    const grid = gridWgs84Points(points, request.sourceFileName);
    await streamTiles(grid, request, () => ({
      pointCount: points.xs.length,
      skippedRows: points.skippedRows,
      sourceSpacingMeters: spacing,
    }), post, tiling);
  } catch (error) {
    post({ type: 'error', message: errorText(error) });
  }
}
