import { fileExtension } from '../../shell';
import { IMPORTABLE_EXTENSIONS } from '../../terrain';

export const MODEL_EXTENSIONS = ['.glb', '.gltf', '.obj', '.ply'] as const;
/** What routing reads of a ".txt" to tell a CTD sheet from soundings. */
export const SNIFF_BYTES = 65536;

/** The wizard a dropped file is for. */
export type DropTarget = 'releve' | 'modele' | 'ctd';

export interface PendingDrop {
  fichier: File;
  pour: DropTarget;
}

/** The importers the window has: a model wizard, and a CTD wizard with its sheet test. */
export interface DropImporters {
  modele: boolean;
  odv: ((text: string) => boolean) | null;
}

/** What the window accepts: model files only once something can import them. */
export function dropExtensions(importers: DropImporters): string[] {
  return importers.modele ? [...IMPORTABLE_EXTENSIONS, ...MODEL_EXTENSIONS] : [...IMPORTABLE_EXTENSIONS];
}

const spoken = (items: readonly string[]) =>
  items.length <= 1 ? items.join('') : `${items.slice(0, -1).join(', ')} or ${items[items.length - 1]}`;

/** The line under "Drop it in": it promises only the imports the window can make. */
export function dropInvitation(importers: DropImporters): string {
  const clauses = ['A bathymetry file becomes a terrain'];
  if (importers.modele) clauses.push(`a ${spoken(MODEL_EXTENSIONS)} becomes a model in the scene`);
  if (importers.odv) clauses.push('an ODV .txt adds CTD casts');
  return `${clauses.join('; ')}.`;
}

async function isOdvFile(file: File, odv: (text: string) => boolean): Promise<boolean> {
  try {
    return odv(await file.slice(0, SNIFF_BYTES).text());
  } catch {
    return false;
  }
}

/** The wizard a dropped file goes to; a ".txt" is read no further than its first 64 KiB. */
export async function routeDrop(file: File, importers: DropImporters): Promise<DropTarget> {
  const extension = fileExtension(file.name);
  if (importers.modele && (MODEL_EXTENSIONS as readonly string[]).includes(extension)) return 'modele';
  if (extension === '.txt' && importers.odv && (await isOdvFile(file, importers.odv))) return 'ctd';
  return 'releve';
}

/** The file a wizard opens with: only one dropped for it. */
export function pendingFileFor(pending: PendingDrop | null, pour: DropTarget): File | null {
  return pending?.pour === pour ? pending.fichier : null;
}

/** What stays pending when a wizard closes: a file for another wizard is kept. */
export function afterClosing(pending: PendingDrop | null, pour: DropTarget): PendingDrop | null {
  return pending?.pour === pour ? null : pending;
}
