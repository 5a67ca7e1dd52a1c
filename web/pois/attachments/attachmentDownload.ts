import { bundleCopyFile } from '../../data';
import { dialog, path, revealItemInDir } from '../../shell/bridge';
import { ATTACHMENT_OUTSIDE_ITS_FOLDER, pathInsideItsFolder } from './attachmentStore';
import type { PoiAttachment } from './poiAttachment';

/** The extension of a picked name, or "bin" without one. */
export function downloadExtension(fileName: string): string {
  const dot = fileName.lastIndexOf('.');
  const ext = dot > 0 && dot < fileName.length - 1 ? fileName.slice(dot + 1) : '';
  return /^[A-Za-z0-9]+$/.test(ext) ? ext.toLowerCase() : 'bin';
}

/**
 * Asks where to save, then has the host copy the stored file there, so a large video never
 * crosses the bridge; false when the dialog is cancelled.
 */
export async function downloadAttachment(projectId: string, attachment: PoiAttachment): Promise<boolean> {
  if (!pathInsideItsFolder(projectId, attachment)) throw new Error(ATTACHMENT_OUTSIDE_ITS_FOLDER);
  const extension = downloadExtension(attachment.originalFilename);
  const target = await dialog.save({
    defaultPath: attachment.originalFilename,
    filters: [{ name: extension.toUpperCase(), extensions: [extension] }],
  });
  if (target === null) return false;
  const from = await path.join(await path.appDataDir(), attachment.projectPath);
  await bundleCopyFile(from, target);
  try {
    await revealItemInDir(target);
  } catch {
    // The file is written; a file manager that cannot show it changes nothing.
  }
  return true;
}
