import {
  datasetDir,
  datasetSourcePath,
  dbGrowProjectExtent,
  dbInsertDataset,
  dbSelectDatasets,
  dbSetProjectFrameOriginIfUnset,
  fileSize,
  isTextFormat,
  makeDir,
  newId,
  readBytes,
  readText,
  writeBytes,
  writeText,
  type DatasetRow,
} from '../../data';
import { IMPORT_SIZE_CAPS, importSizeRefusal, type ImportSizeCaps } from '../importSizeCaps';
import type { ImportFacts, ImportRequest, XyzDelimiter } from './terrainImport';

// A terrain as the project stores it: its import request as a dataset row and source file, and back.

function datasetRowOf(projectId: string, id: string, request: ImportRequest, result: ImportFacts) {
  const common = {
    id,
    project_id: projectId,
    name: request.sourceFileName,
    source_path: datasetSourcePath(projectId, id, request.format),
    format: request.format,
    point_count: result.metadata.pointCount,
    style: null,
    visible: 1,
  };
  if (request.format !== 'xyz') {
    return {
      ...common,
      delimiter: 'space',
      has_header: 0,
      lon_column: 0,
      lat_column: 0,
      elevation_column: 0,
      coordinate_system_kind: 'wgs84',
      utm_zone: null,
      utm_hemisphere: null,
      elevation_sign: 'elevation',
    };
  }
  const system = request.coordinateSystem ?? { kind: 'wgs84' as const };
  return {
    ...common,
    delimiter: request.delimiter ?? 'comma',
    has_header: request.hasHeader ? 1 : 0,
    lon_column: request.mapping?.lonColumn ?? 0,
    lat_column: request.mapping?.latColumn ?? 0,
    elevation_column: request.mapping?.elevationColumn ?? 0,
    coordinate_system_kind: system.kind,
    utm_zone: system.kind === 'utm' ? system.zone : null,
    utm_hemisphere: system.kind === 'utm' ? system.hemisphere : null,
    elevation_sign: request.elevationSign ?? 'elevation',
  };
}

// The folder and source file come before the row: a failed insert leaves an
// orphan folder, never a row without its file.
export async function importDataset(
  projectId: string,
  request: ImportRequest,
  result: ImportFacts,
): Promise<DatasetRow> {
  const id = newId();
  await makeDir(datasetDir(projectId, id));
  const row = datasetRowOf(projectId, id, request, result);
  if (isTextFormat(request.format)) await writeText(row.source_path, request.text ?? '');
  else await writeBytes(row.source_path, new Uint8Array(request.buffer ?? new ArrayBuffer(0)));
  await dbInsertDataset(row);
  const { center, latRange, lonRange } = result.metadata;
  await dbGrowProjectExtent(projectId, center, {
    minLat: latRange.min,
    maxLat: latRange.max,
    minLon: lonRange.min,
    maxLon: lonRange.max,
  });
  const datasets = await dbSelectDatasets(projectId);
  if (datasets.length === 1) await dbSetProjectFrameOriginIfUnset(projectId, result.origin.lon, result.origin.lat);
  const stored = datasets.find((dataset) => dataset.id === id);
  if (!stored) throw new Error('Failed to record imported dataset.');
  return stored;
}

export async function datasetImportRequest(row: DatasetRow, caps: ImportSizeCaps = IMPORT_SIZE_CAPS): Promise<ImportRequest> {
  // A stored source over its cap (one from a bundle, say) fails its row instead of the page.
  const refusal = importSizeRefusal(row.name, await fileSize(row.source_path), isTextFormat(row.format), caps);
  if (refusal) throw new Error(refusal);
  if (row.format === 'xyz') {
    const utm = row.coordinate_system_kind === 'utm' && row.utm_zone !== null && row.utm_hemisphere !== null;
    return {
      type: 'import',
      format: 'xyz',
      text: await readText(row.source_path),
      // The reader treats a delimiter it does not know as blanks.
      delimiter: row.delimiter as XyzDelimiter,
      hasHeader: row.has_header === 1,
      mapping: { lonColumn: row.lon_column, latColumn: row.lat_column, elevationColumn: row.elevation_column },
      coordinateSystem: utm
        ? { kind: 'utm', zone: row.utm_zone as number, hemisphere: row.utm_hemisphere as 'N' | 'S' }
        : { kind: 'wgs84' },
      elevationSign: row.elevation_sign === 'depth' ? 'depth' : 'elevation',
      sourceFileName: row.name,
    };
  }
  if (row.format === 'emo') {
    return { type: 'import', format: 'emo', text: await readText(row.source_path), sourceFileName: row.name };
  }
  const bytes = await readBytes(row.source_path);
  // A view may sit in a larger buffer; the worker gets exactly the file's bytes. A read that
  // arrived as its own buffer is handed on as it is: copying hundreds of megabytes costs time.
  const whole = bytes.byteOffset === 0 && bytes.byteLength === bytes.buffer.byteLength;
  const buffer = (whole ? bytes.buffer : bytes.buffer.slice(bytes.byteOffset, bytes.byteOffset + bytes.byteLength)) as ArrayBuffer;
  return { type: 'import', format: row.format, buffer, sourceFileName: row.name };
}
