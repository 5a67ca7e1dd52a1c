import { makeDir, removeTreeIfPresent, vectorDir, vectorSourcePath, writeBytes, writeText, type VectorPart } from '../../data';

/** The parts of a set the project keeps (and a bundle carries), .shp first. */
export const SHAPEFILE_PARTS: readonly VectorPart[] = ['shp', 'dbf', 'prj', 'cpg'];

export interface StoredShapefileParts {
  shp: Uint8Array;
  dbf?: Uint8Array | null;
  prj?: string | null;
  cpg?: Uint8Array | null;
}

/** Keeps the set's files as "source.<part>" in the layer's folder; the .shp's path is the layer's. */
export async function storeShapefileSources(projectId: string, layerId: string, parts: StoredShapefileParts): Promise<{ projectPath: string }> {
  await makeDir(vectorDir(projectId, layerId));
  const projectPath = vectorSourcePath(projectId, layerId, 'shp');
  await writeBytes(projectPath, parts.shp);
  if (parts.dbf) await writeBytes(vectorSourcePath(projectId, layerId, 'dbf'), parts.dbf);
  if (parts.prj != null) await writeText(vectorSourcePath(projectId, layerId, 'prj'), parts.prj);
  if (parts.cpg) await writeBytes(vectorSourcePath(projectId, layerId, 'cpg'), parts.cpg);
  return { projectPath };
}

export function deleteShapefileFiles(projectId: string, layerId: string): Promise<void> {
  return removeTreeIfPresent(vectorDir(projectId, layerId));
}
