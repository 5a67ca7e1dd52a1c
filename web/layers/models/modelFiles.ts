import { makeDir, modelAssetDir, modelAssetPath, newId, readBytes, removeTreeIfPresent, writeBytes } from '../../data';
import { insideProjectFolder } from '../imagery/imageryFiles';
import type { ModelFormat } from './loadModel';

export const modelExtensions: readonly string[] = ['.glb', '.gltf', '.obj', '.ply'];

/** The format a file name's last extension names, in any case; null for any other. */
export function modelFormatFromName(fileName: string): ModelFormat | null {
  const dot = fileName.lastIndexOf('.');
  if (dot < 0) return null;
  const extension = fileName.slice(dot).toLowerCase();
  return modelExtensions.includes(extension) ? (extension.slice(1) as ModelFormat) : null;
}

export interface ModelFile {
  name: string;
  bytes: Uint8Array;
}

/** Keeps the file under the asset's folder with a fresh name, so two imports never collide. */
export async function storeModelFile(
  projectId: string,
  assetId: string,
  file: ModelFile,
): Promise<{ projectPath: string; storedFilename: string; format: ModelFormat }> {
  const format = modelFormatFromName(file.name);
  if (!format) throw new Error(`Unsupported model format: "${file.name}". Expected .glb, .gltf, .obj, or .ply.`);
  const storedFilename = `${newId()}.${format}`;
  await makeDir(modelAssetDir(projectId, assetId));
  const projectPath = modelAssetPath(projectId, assetId, storedFilename);
  await writeBytes(projectPath, file.bytes);
  return { projectPath, storedFilename, format };
}

/** Removes a stored file whose row was never written. */
export function deleteModelFiles(projectId: string, assetId: string): Promise<void> {
  return removeTreeIfPresent(modelAssetDir(projectId, assetId));
}

export const MODEL_PATH_OUTSIDE = 'Reading the model failed: its stored path leaves the project folder';

/** The stored file of an asset of the given project. */
export async function readModelFile(projectPath: string, projectId: string): Promise<Uint8Array> {
  if (!insideProjectFolder(projectPath, projectId)) throw new Error(MODEL_PATH_OUTSIDE);
  return readBytes(projectPath);
}
