import {
  dbCountPoisAttachments,
  dbDeletePoiAttachment,
  dbInsertPoiAttachment,
  dbSelectPoiAttachments,
  dbSelectProjectPoiAttachments,
  fileExists,
  makeDir,
  newId,
  poiMediaDir,
  poiMediaPath,
  readBytes,
  writeBytes,
} from '../../data';
import { BaseDirectory, fs } from '../../shell/bridge';
import {
  attachmentFromRow,
  attachmentTypeOfMime,
  storedExtension,
  storedFileName,
  unsupportedMediaText,
  type AttachmentType,
  type PoiAttachment,
  type PoiAttachmentRow,
} from './poiAttachment';

/** A file is copied a slice at a time: a video of several GB never sits whole in the page. */
export const ATTACHMENT_SLICE_BYTES = 8 * 1024 * 1024;
const COUNT_CHUNK = 500;

export const ATTACHMENT_OUTSIDE_ITS_FOLDER = "This attachment's file lies outside its point's folder.";

export interface StoredAttachment {
  projectPath: string;
  storedFilename: string;
}

const appData = { baseDir: BaseDirectory.AppData };

async function removeFile(path: string): Promise<void> {
  if (await fileExists(path)) await fs.remove(path, appData);
}

export async function storeAttachmentFile(projectId: string, poiId: string, file: File): Promise<StoredAttachment> {
  if (attachmentTypeOfMime(file.type) === null) throw new Error(unsupportedMediaText(file.type));
  const storedFilename = storedFileName(storedExtension(file.name));
  const projectPath = poiMediaPath(projectId, poiId, storedFilename);
  await makeDir(poiMediaDir(projectId, poiId));
  try {
    let offset = 0;
    do {
      const end = Math.min(offset + ATTACHMENT_SLICE_BYTES, file.size);
      const slice = new Uint8Array(await file.slice(offset, end).arrayBuffer());
      await fs.writeFile(projectPath, slice, { ...appData, append: offset > 0 });
      offset = end;
    } while (offset < file.size);
  } catch (error) {
    await removeFile(projectPath).catch(() => undefined);
    throw error;
  }
  return { projectPath, storedFilename };
}

export async function storeAttachmentBytes(projectId: string, poiId: string, bytes: Uint8Array, extension: string): Promise<StoredAttachment> {
  const storedFilename = storedFileName(extension);
  const projectPath = poiMediaPath(projectId, poiId, storedFilename);
  await makeDir(poiMediaDir(projectId, poiId));
  await writeBytes(projectPath, bytes);
  return { projectPath, storedFilename };
}

/**
 * Rows may come from a bundle made elsewhere: a stored path is used only when it names a file
 * directly inside its own point's folder of its own project.
 */
export function pathInsideItsFolder(projectId: string, attachment: Pick<PoiAttachment, 'poiId' | 'projectPath'>): boolean {
  let folder: string;
  try {
    folder = `${poiMediaDir(projectId, attachment.poiId)}/`;
  } catch {
    return false;
  }
  const path = attachment.projectPath;
  if (!path.startsWith(folder)) return false;
  const name = path.slice(folder.length);
  try {
    return poiMediaPath(projectId, attachment.poiId, name) === path;
  } catch {
    return false;
  }
}

export async function readAttachmentBytes(projectId: string, attachment: Pick<PoiAttachment, 'poiId' | 'projectPath'>): Promise<Uint8Array> {
  if (!pathInsideItsFolder(projectId, attachment)) throw new Error(ATTACHMENT_OUTSIDE_ITS_FOLDER);
  return readBytes(attachment.projectPath);
}

export async function createPoiAttachment(fields: {
  poiId: string;
  type: AttachmentType;
  originalFilename: string;
  projectPath: string;
  mimeType: string;
}): Promise<PoiAttachment> {
  const row = await dbInsertPoiAttachment<PoiAttachmentRow>({
    id: newId(),
    poi_id: fields.poiId,
    type: fields.type,
    original_filename: fields.originalFilename,
    project_path: fields.projectPath,
    mime_type: fields.mimeType,
  });
  return attachmentFromRow(row);
}

/** The row, then its file when it exists; a path outside its folder loses only its row. */
export async function deletePoiAttachment(projectId: string, attachment: PoiAttachment): Promise<void> {
  await dbDeletePoiAttachment(attachment.id);
  if (pathInsideItsFolder(projectId, attachment)) await removeFile(attachment.projectPath);
}

/** A stored file whose row could not be made: removed again, only inside its point's folder. */
export async function discardStoredAttachment(projectId: string, poiId: string, projectPath: string): Promise<void> {
  if (pathInsideItsFolder(projectId, { poiId, projectPath })) await removeFile(projectPath);
}

export async function listPoiAttachments(poiId: string): Promise<PoiAttachment[]> {
  return (await dbSelectPoiAttachments<PoiAttachmentRow>(poiId)).map(attachmentFromRow);
}

export async function listProjectAttachments(projectId: string): Promise<Map<string, PoiAttachment[]>> {
  const byPoi = new Map<string, PoiAttachment[]>();
  for (const row of await dbSelectProjectPoiAttachments<PoiAttachmentRow>(projectId)) {
    const attachment = attachmentFromRow(row);
    byPoi.set(attachment.poiId, [...(byPoi.get(attachment.poiId) ?? []), attachment]);
  }
  return byPoi;
}

export async function countPoiAttachments(ids: readonly string[]): Promise<number> {
  let total = 0;
  for (let start = 0; start < ids.length; start += COUNT_CHUNK) total += await dbCountPoisAttachments(ids.slice(start, start + COUNT_CHUNK));
  return total;
}
