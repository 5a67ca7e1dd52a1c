import {
  checkedSegment,
  fileExists,
  imageryDir,
  imageryPreviewPath,
  imagerySourcePath,
  makeDir,
  readBytes,
  removeTreeIfPresent,
  writeBytes,
} from '../../data';

/** Keeps the imported file exactly as it came, as "source.tif" in the layer's folder. */
export async function storeImagerySource(projectId: string, layerId: string, bytes: Uint8Array): Promise<{ projectPath: string }> {
  await makeDir(imageryDir(projectId, layerId));
  const projectPath = imagerySourcePath(projectId, layerId);
  await writeBytes(projectPath, bytes);
  return { projectPath };
}

export async function storeImageryPreview(projectId: string, layerId: string, webp: Uint8Array): Promise<void> {
  await makeDir(imageryDir(projectId, layerId));
  await writeBytes(imageryPreviewPath(projectId, layerId), webp);
}

export const STORED_PATH_OUTSIDE = 'Reading the imagery failed: its stored path leaves the project folder';

/**
 * Whether a stored path lies inside the project's own folder. Rows may come from a
 * bundle made elsewhere, and the file scope covers far more than one project.
 */
export function insideProjectFolder(projectPath: string, projectId: string): boolean {
  let prefix: string;
  try {
    prefix = `projects/${checkedSegment(projectId)}/`;
  } catch {
    return false;
  }
  if (!projectPath.startsWith(prefix)) return false;
  const rest = projectPath.slice(prefix.length).split('/');
  return rest.every((segment) => {
    try {
      return checkedSegment(segment) === segment;
    } catch {
      return false;
    }
  });
}

/** The stored source of a layer of the given project. */
export async function readImagerySource(projectPath: string, projectId: string): Promise<Uint8Array> {
  if (!insideProjectFolder(projectPath, projectId)) throw new Error(STORED_PATH_OUTSIDE);
  return readBytes(projectPath);
}

/** The stored preview, or null when the layer has none. */
export async function readImageryPreview(projectId: string, layerId: string): Promise<Uint8Array | null> {
  const path = imageryPreviewPath(projectId, layerId);
  if (!(await fileExists(path))) return null;
  return readBytes(path);
}

export function deleteImageryFiles(projectId: string, layerId: string): Promise<void> {
  return removeTreeIfPresent(imageryDir(projectId, layerId));
}
