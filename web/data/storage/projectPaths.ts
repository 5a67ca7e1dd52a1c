import type { DatasetFormat } from '../repositories/rows';

// Paths relative to the application data directory, "/" separated. Every id and
// file name must be one plain path segment, so no value can make a recursive
// delete of a project or terrain folder reach outside it.

export function checkedSegment(value: string): string {
  const plain =
    value !== '' && value !== '.' && value !== '..' && !value.includes('/') && !value.includes('\\') && !value.includes('\0');
  if (!plain) throw new Error(`Invalid identifier for a project path: ${value}`);
  return value;
}

export const datasetFileExtensions: Readonly<Record<DatasetFormat, string>> = {
  xyz: 'xyz',
  geotiff: 'tif',
  netcdf: 'nc',
  gebco: 'gebco',
  emo: 'emo',
};

export type VectorPart = 'shp' | 'dbf' | 'prj' | 'cpg';

export const projectDir = (projectId: string) => `projects/${checkedSegment(projectId)}`;
export const projectThumbnailPath = (projectId: string) => `${projectDir(projectId)}/thumbnail.png`;

export const datasetDir = (projectId: string, datasetId: string) =>
  `${projectDir(projectId)}/datasets/${checkedSegment(datasetId)}`;

export function datasetSourcePath(projectId: string, datasetId: string, format: DatasetFormat): string {
  const extension = Object.prototype.hasOwnProperty.call(datasetFileExtensions, format) ? datasetFileExtensions[format] : undefined;
  if (extension === undefined) throw new Error(`Building the terrain source path failed: no file extension for format ${format}`);
  return `${datasetDir(projectId, datasetId)}/source.${extension}`;
}

export const gebcoContextDir = (projectId: string) => `${projectDir(projectId)}/gebco`;
export const gebcoMetadataPath = (projectId: string) => `${gebcoContextDir(projectId)}/metadata.json`;
export const gebcoElevationPath = (projectId: string) => `${gebcoContextDir(projectId)}/elevation.bin`;

export const poiMediaDir = (projectId: string, poiId: string) => `${projectDir(projectId)}/media/poi/${checkedSegment(poiId)}`;
export const poiMediaPath = (projectId: string, poiId: string, fileName: string) =>
  `${poiMediaDir(projectId, poiId)}/${checkedSegment(fileName)}`;

export const modelAssetDir = (projectId: string, assetId: string) => `${projectDir(projectId)}/models/${checkedSegment(assetId)}`;
export const modelAssetPath = (projectId: string, assetId: string, fileName: string) =>
  `${modelAssetDir(projectId, assetId)}/${checkedSegment(fileName)}`;

export const ctdSourceDir = (projectId: string, importId: string) => `${projectDir(projectId)}/ctd/${checkedSegment(importId)}`;
export const ctdSourcePath = (projectId: string, importId: string, extension = 'txt') =>
  `${ctdSourceDir(projectId, importId)}/source.${checkedSegment(extension)}`;

export const projectExportsDir = (projectId: string) => `${projectDir(projectId)}/exports`;
export const projectExportPath = (projectId: string, fileName: string) =>
  `${projectExportsDir(projectId)}/${checkedSegment(fileName)}`;

export const traceDir = (projectId: string, traceId: string) => `${projectDir(projectId)}/traces/${checkedSegment(traceId)}`;
export const traceVideoPath = (projectId: string, traceId: string) => `${traceDir(projectId, traceId)}/video.mp4`;

export const imageryDir = (projectId: string, layerId: string) => `${projectDir(projectId)}/imagery/${checkedSegment(layerId)}`;
export const imagerySourcePath = (projectId: string, layerId: string) => `${imageryDir(projectId, layerId)}/source.tif`;
export const imageryPreviewPath = (projectId: string, layerId: string) => `${imageryDir(projectId, layerId)}/preview.webp`;

export const vectorDir = (projectId: string, layerId: string) => `${projectDir(projectId)}/vector/${checkedSegment(layerId)}`;
export const vectorSourcePath = (projectId: string, layerId: string, extension: VectorPart) =>
  `${vectorDir(projectId, layerId)}/source.${checkedSegment(extension)}`;

export const bundleStagingDir = (uuid: string) => `projects/bundle-staging-${checkedSegment(uuid)}`;
