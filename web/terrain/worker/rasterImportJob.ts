import type { ElevationGrid } from '../elevationGrid';
import { readGebcoGridFile } from '../gebco/gebcoGridFile';
import type { ImportRequest, PostMessage } from './import.protocol';
import { errorText, streamTiles, tileWorkersUp, type TilingOptions } from './streamTiles';

/** ownBytes: the request's bytes are this thread's own copy, so a reader may keep its heights in them. */
export async function readGridByFormat(request: ImportRequest, ownBytes = false): Promise<ElevationGrid> {
  const buffer = request.buffer ?? new ArrayBuffer(0);
  switch (request.format) {
    case 'gebco':
      return readGebcoGridFile(buffer, request.sourceFileName);
    case 'geotiff': {
      const [{ readGeoTiffGrid }, { startTileDecoders }] = await Promise.all([import('../readers/geoTiffGrid'), import('../readers/tileDecoders')]);
      const decoders = typeof Worker === 'undefined' ? undefined : startTileDecoders;
      return readGeoTiffGrid(buffer, request.sourceFileName, !request.rebuild, ownBytes, decoders);
    }
    case 'netcdf': {
      const { readNetcdfGrid } = await import('../readers/netcdfGrid');
      return readNetcdfGrid(buffer, request.sourceFileName, !request.rebuild, ownBytes);
    }
    default:
      throw new Error(`rasterImportWorker received an unsupported request (format="${request.format}").`);
  }
}

/** The raster worker's whole job for one request; every failure becomes one error message. */
export async function runRasterImport(request: ImportRequest, post: PostMessage, tiling?: TilingOptions, ownBytes = false): Promise<void> {
  try {
    if (request.format === 'xyz' || request.format === 'emo') {
      throw new Error(`rasterImportWorker received a text-based "${request.format}" request.`);
    }
    post({ type: 'progress', phase: 'Reading the file' });
    const up = tileWorkersUp(request, tiling);
    if (up) await up;
    const grid = await readGridByFormat(request, ownBytes);
    await streamTiles(grid, request, (g, { noData }) => ({ pointCount: g.elevations.length - noData, skippedRows: 0, sourceCrs: g.sourceCrs }), post, tiling);
  } catch (error) {
    post({ type: 'error', message: errorText(error) });
  }
}
