// The project's copy of the fetched grid. The two files also arrive inside
// imported bundles, so the metadata is checked field by field and the
// elevation file is read only when its size matches.
import {
  fileExists,
  fileSize,
  gebcoContextDir,
  gebcoElevationPath,
  gebcoMetadataPath,
  makeDir,
  readBytes,
  readText,
  removeTreeIfPresent,
  writeBytes,
  writeText,
} from '../../data';
import { GEBCO_MAX_CELLS } from '../gebco/gebcoLimits';
import type { GebcoGrid } from '../gebco/gebcoGrid';
import { clampMarginKm } from './contextBounds';

export interface CachedContext {
  grid: GebcoGrid;
  marginKm: number;
}

interface CacheMetadata {
  datasetVersion: string;
  resolutionArcsec: number;
  bounds: { latMin: number; latMax: number; lonMin: number; lonMax: number };
  gridWidth: number;
  gridHeight: number;
  downloadedAtMs: number;
  sourceUrl: string;
  attribution: string;
  disclaimer: string;
  marginKm: number;
}

export async function saveGebcoContextCache(projectId: string, grid: GebcoGrid, marginKm: number): Promise<void> {
  const { bounds, metadata } = grid;
  // Key order is part of the file format.
  const text = JSON.stringify(
    {
      providerId: 'gebco',
      datasetVersion: metadata.datasetVersion,
      resolutionArcsec: metadata.resolutionArcsec,
      bounds: { latMin: bounds.latMin, latMax: bounds.latMax, lonMin: bounds.lonMin, lonMax: bounds.lonMax },
      gridWidth: grid.gridWidth,
      gridHeight: grid.gridHeight,
      downloadedAtMs: metadata.downloadedAtMs,
      sourceUrl: metadata.sourceUrl,
      attribution: metadata.attribution,
      disclaimer: metadata.disclaimer,
      marginKm,
    },
    null,
    2,
  );
  await makeDir(gebcoContextDir(projectId));
  // The metadata is what makes the cache count, so it goes last: a save cut
  // short leaves no cache rather than new metadata over the old heights.
  await removeTreeIfPresent(gebcoMetadataPath(projectId));
  await writeBytes(gebcoElevationPath(projectId), littleEndianBytes(grid.elevations));
  await writeText(gebcoMetadataPath(projectId), text);
}

function littleEndianBytes(values: Float32Array): Uint8Array {
  const bytes = new Uint8Array(values.length * 4);
  const view = new DataView(bytes.buffer);
  for (let i = 0; i < values.length; i++) view.setFloat32(4 * i, values[i], true);
  return bytes;
}

const isText = (v: unknown): v is string => typeof v === 'string';
const isFiniteNumber = (v: unknown): v is number => typeof v === 'number' && Number.isFinite(v);
const isSize = (v: unknown): v is number => Number.isInteger(v) && (v as number) >= 1 && (v as number) <= GEBCO_MAX_CELLS;

function parseMetadata(text: string): CacheMetadata | null {
  let raw: unknown;
  try {
    raw = JSON.parse(text);
  } catch {
    return null;
  }
  if (typeof raw !== 'object' || raw === null) return null;
  const m = raw as Record<string, unknown>;
  if (m.providerId !== 'gebco') return null;
  const { datasetVersion, resolutionArcsec, gridWidth, gridHeight, downloadedAtMs, sourceUrl, attribution, disclaimer, marginKm } = m;
  if (![datasetVersion, sourceUrl, attribution, disclaimer].every(isText)) return null;
  if (![resolutionArcsec, downloadedAtMs, marginKm].every(isFiniteNumber)) return null;
  if (!isSize(gridWidth) || !isSize(gridHeight) || gridWidth * gridHeight > GEBCO_MAX_CELLS) return null;
  const b = m.bounds as Record<string, unknown> | null;
  if (typeof b !== 'object' || b === null) return null;
  const { latMin, latMax, lonMin, lonMax } = b;
  if (![latMin, latMax, lonMin, lonMax].every(isFiniteNumber)) return null;
  const lat = [latMin, latMax] as number[];
  const lon = [lonMin, lonMax] as number[];
  if (!(lat[0] < lat[1] && lon[0] < lon[1])) return null;
  if (lat.some((v) => Math.abs(v) > 90) || lon.some((v) => Math.abs(v) > 180)) return null;
  return {
    datasetVersion: datasetVersion as string,
    resolutionArcsec: resolutionArcsec as number,
    bounds: { latMin: lat[0], latMax: lat[1], lonMin: lon[0], lonMax: lon[1] },
    gridWidth,
    gridHeight,
    downloadedAtMs: downloadedAtMs as number,
    sourceUrl: sourceUrl as string,
    attribution: attribution as string,
    disclaimer: disclaimer as string,
    marginKm: clampMarginKm(marginKm as number),
  };
}

/** The cached grid, or null when missing, mismatched or unreadable. */
export async function loadGebcoContextCache(projectId: string): Promise<CachedContext | null> {
  try {
    if (!(await fileExists(gebcoMetadataPath(projectId)))) return null;
    const meta = parseMetadata(await readText(gebcoMetadataPath(projectId)));
    if (!meta) return null;
    const count = meta.gridWidth * meta.gridHeight;
    // The size is checked before reading, so a bundle cannot make us allocate more than the grid.
    if (Math.floor((await fileSize(gebcoElevationPath(projectId))) / 4) !== count) return null;
    const bytes = await readBytes(gebcoElevationPath(projectId));
    if (Math.floor(bytes.byteLength / 4) !== count) return null;
    const view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
    const elevations = new Float32Array(count);
    let min = Infinity;
    let max = -Infinity;
    for (let i = 0; i < count; i++) {
      const raw = view.getFloat32(4 * i, true);
      const v = Number.isFinite(raw) ? raw : 0;
      elevations[i] = v;
      if (v < min) min = v;
      if (v > max) max = v;
    }
    return {
      grid: {
        bounds: meta.bounds,
        gridWidth: meta.gridWidth,
        gridHeight: meta.gridHeight,
        elevations,
        elevationRange: { min, max },
        metadata: {
          source: 'GEBCO',
          datasetVersion: meta.datasetVersion,
          resolutionArcsec: meta.resolutionArcsec,
          downloadedAtMs: meta.downloadedAtMs,
          sourceUrl: meta.sourceUrl,
          attribution: meta.attribution,
          disclaimer: meta.disclaimer,
        },
      },
      marginKm: meta.marginKm,
    };
  } catch {
    return null;
  }
}

export async function hasGebcoContextCache(projectId: string): Promise<boolean> {
  return fileExists(gebcoMetadataPath(projectId));
}

export async function deleteGebcoContextCache(projectId: string): Promise<void> {
  await removeTreeIfPresent(gebcoContextDir(projectId));
}
