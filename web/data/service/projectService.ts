import { dbCountLayerMeasurements, dbDeleteDatasetRows, dbInsertDataset, dbSelectDatasets, dbUpdateDatasetName, dbUpdateDatasetVisible } from '../repositories/datasets';
import {
  dbDeleteProjectRows,
  dbGrowProjectExtent,
  dbInsertProject,
  dbSelectProject,
  dbSelectProjects,
  dbSetProjectFrameOriginIfUnset,
  dbUpdateProjectDescription,
  dbUpdateProjectThumbnailPath,
} from '../repositories/projects';
import type { DatasetRow, ProjectRow } from '../repositories/rows';
import { newId } from '../repositories/sqlHelpers';
import { datasetDir, datasetSourcePath, projectDir, projectThumbnailPath } from '../storage/projectPaths';
import { descriptionForCopy } from './monitoringDemo';
import { makeDir, readBytes, readText, removeTreeIfPresent, fileExists, writeBytes, writeText } from './projectFiles';
import type { FrameOrigin } from '../../geo';

/** The formats whose source is kept as text; every other one as bytes. */
export const isTextFormat = (format: string) => format === 'xyz' || format === 'emo';

export function createProject(name: string, description: string): Promise<ProjectRow> {
  return dbInsertProject(name, description);
}

export function setProjectDescription(projectId: string, description: string): Promise<void> {
  return dbUpdateProjectDescription(projectId, description);
}

export function listProjects(): Promise<ProjectRow[]> {
  return dbSelectProjects();
}

export function listDatasets(projectId: string): Promise<DatasetRow[]> {
  return dbSelectDatasets(projectId);
}

export function projectFrameOrigin(project: ProjectRow): FrameOrigin | null {
  if (project.frame_origin_lon === null || project.frame_origin_lat === null) return null;
  return { lon: project.frame_origin_lon, lat: project.frame_origin_lat, elevation: 0 };
}

export async function getProjectFrameOrigin(projectId: string): Promise<FrameOrigin | undefined> {
  const project = await dbSelectProject(projectId);
  return (project && projectFrameOrigin(project)) ?? undefined;
}

export function renameDataset(datasetId: string, name: string): Promise<void> {
  return dbUpdateDatasetName(datasetId, name);
}

export function setDatasetVisible(datasetId: string, visible: boolean): Promise<void> {
  return dbUpdateDatasetVisible(datasetId, visible);
}

export function countDatasetMeasurements(datasetId: string): Promise<number> {
  return dbCountLayerMeasurements(datasetId);
}

// The frame origin stays even when the last terrain goes.
export async function deleteDataset(projectId: string, datasetId: string): Promise<void> {
  const folder = datasetDir(projectId, datasetId);
  await dbDeleteDatasetRows(datasetId, projectId);
  // Last: a folder left behind is only disk space, a row without its file is a broken terrain.
  await removeTreeIfPresent(folder);
}

export async function deleteProject(projectId: string): Promise<void> {
  const folder = projectDir(projectId);
  await dbDeleteProjectRows(projectId);
  await removeTreeIfPresent(folder);
}

const hasExtent = (p: ProjectRow) =>
  [p.center_lat, p.center_lon, p.bbox_min_lat, p.bbox_max_lat, p.bbox_min_lon, p.bbox_max_lon].every((v) => v !== null);

async function copyInto(source: ProjectRow, copy: ProjectRow): Promise<void> {
  if (hasExtent(source)) {
    await dbGrowProjectExtent(
      copy.id,
      { lat: source.center_lat as number, lon: source.center_lon as number },
      {
        minLat: source.bbox_min_lat as number,
        maxLat: source.bbox_max_lat as number,
        minLon: source.bbox_min_lon as number,
        maxLon: source.bbox_max_lon as number,
      },
    );
  }
  const origin = projectFrameOrigin(source);
  if (origin) await dbSetProjectFrameOriginIfUnset(copy.id, origin.lon, origin.lat);

  for (const dataset of await dbSelectDatasets(source.id)) {
    const id = newId();
    const target = datasetSourcePath(copy.id, id, dataset.format);
    await makeDir(datasetDir(copy.id, id));
    if (isTextFormat(dataset.format)) await writeText(target, await readText(dataset.source_path));
    else await writeBytes(target, await readBytes(dataset.source_path));
    await dbInsertDataset({ ...dataset, id, project_id: copy.id, source_path: target });
  }

  if (source.thumbnail_path !== null && (await fileExists(source.thumbnail_path))) {
    const thumbnail = projectThumbnailPath(copy.id);
    await makeDir(projectDir(copy.id));
    await writeBytes(thumbnail, await readBytes(source.thumbnail_path));
    await dbUpdateProjectThumbnailPath(copy.id, thumbnail);
  }
}

// Only the project row, extent, origin, terrains and thumbnail are copied. A
// failure removes this copy (and only it) so no half-made project stays listed.
export async function duplicateProject(sourceProjectId: string, newName: string): Promise<ProjectRow> {
  const source = await dbSelectProject(sourceProjectId);
  if (source === null) throw new Error('Project not found.');
  const copy = await dbInsertProject(newName, descriptionForCopy(source.description));
  try {
    await copyInto(source, copy);
  } catch (error) {
    try {
      await deleteProject(copy.id);
    } catch (cleanup) {
      console.error(`Removing the half-made copy ${copy.id} failed: ${String(cleanup)}`);
    }
    throw error;
  }
  return (await dbSelectProject(copy.id)) ?? copy;
}

export async function saveProjectThumbnail(projectId: string, png: Uint8Array): Promise<void> {
  const path = projectThumbnailPath(projectId);
  await makeDir(projectDir(projectId));
  await writeBytes(path, png);
  await dbUpdateProjectThumbnailPath(projectId, path);
}

export async function readProjectThumbnail(project: ProjectRow): Promise<Uint8Array | null> {
  if (project.thumbnail_path === null) return null;
  try {
    if (!(await fileExists(project.thumbnail_path))) return null;
    return await readBytes(project.thumbnail_path);
  } catch {
    return null;
  }
}

export async function projectThumbnailUrl(project: ProjectRow): Promise<string | null> {
  try {
    const bytes = await readProjectThumbnail(project);
    if (bytes === null) return null;
    return URL.createObjectURL(new Blob([bytes as BlobPart], { type: 'image/png' }));
  } catch {
    return null;
  }
}
