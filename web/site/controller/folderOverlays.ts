import { effectiveParents } from '../folders/folderRecord';
import { backPlaceParent } from '../folders/placement';
import type { UngroupPlan } from '../folders/folderTree';
import type { SiteFolder } from '../folders/types';

export type FolderTransform = (folders: readonly SiteFolder[]) => SiteFolder[];

/** Folder changes shown before their writes land, applied in the order they were made. */
export class FolderOverlays {
  private list: { n: number; transform: FolderTransform }[] = [];
  private next = 0;
  private cache: { base: readonly SiteFolder[]; version: number; out: readonly SiteFolder[] } | null = null;
  version = 0;

  constructor(private readonly changed: () => void) {}

  /** Applies at once; the remover does nothing once the overlay is gone. */
  add(transform: FolderTransform): () => void {
    const n = (this.next += 1);
    this.list.push({ n, transform });
    this.bump();
    return () => {
      const at = this.list.findIndex((entry) => entry.n === n);
      if (at < 0) return;
      this.list.splice(at, 1);
      this.bump();
    };
  }

  clear(): void {
    this.list = [];
    this.bump();
  }

  get size(): number {
    return this.list.length;
  }

  apply(base: readonly SiteFolder[]): readonly SiteFolder[] {
    if (this.cache && this.cache.base === base && this.cache.version === this.version) return this.cache.out;
    let out: readonly SiteFolder[] = base;
    for (const { transform } of this.list) out = transform(out);
    this.cache = { base, version: this.version, out };
    return out;
  }

  private bump() {
    this.version += 1;
    this.changed();
  }
}

export const renamed = (id: string, name: string): FolderTransform => (folders) =>
  folders.map((folder) => (folder.id === id ? { ...folder, name } : folder));

export const placed =
  (id: string, parentId: string | null, sortOrder: number, renumbering: readonly { id: string; sortOrder: number }[] = []): FolderTransform =>
  (folders) => {
    const orders = new Map(renumbering.map((entry) => [entry.id, entry.sortOrder]));
    return folders.map((folder) => {
      if (folder.id === id) return { ...folder, parentId, sortOrder };
      const order = orders.get(folder.id);
      return order === undefined ? folder : { ...folder, sortOrder: order };
    });
  };

export const putBack = (id: string, parentId: string | null, sortOrder: number): FolderTransform => (folders) =>
  placed(id, backPlaceParent(id, parentId, folders), sortOrder)(folders);

export const removedTree = (ids: ReadonlySet<string>): FolderTransform => (folders) => folders.filter((folder) => !ids.has(folder.id));

/** The folders put back as a restore writes them: never a third level. */
export const restored = (snapshot: readonly SiteFolder[]): FolderTransform => (folders) => {
  let out = [...folders];
  for (const folder of snapshot) {
    const hasSubfolders = snapshot.some((other) => other.id !== folder.id && other.parentId === folder.id);
    const parents = effectiveParents(out);
    const parent = folder.parentId !== null && folder.parentId !== folder.id ? folder.parentId : null;
    const keep = parent !== null && parents.has(parent) && parents.get(parent) === null && !hasSubfolders;
    const back = { ...folder, parentId: keep ? parent : null };
    out = out.some((f) => f.id === folder.id) ? out.map((f) => (f.id === folder.id ? { ...f, parentId: back.parentId, sortOrder: back.sortOrder } : f)) : [...out, back];
  }
  return out;
};

export const ungrouped = (id: string, plan: UngroupPlan): FolderTransform => (folders) => {
  const subs = new Map(plan.subfolders.map((sub) => [sub.id, sub]));
  const orders = new Map(plan.renumbering.map((entry) => [entry.id, entry.sortOrder]));
  return folders
    .filter((folder) => folder.id !== id)
    .map((folder) => {
      const sub = subs.get(folder.id);
      if (sub) return { ...folder, parentId: sub.parentId, sortOrder: sub.sortOrder };
      const order = orders.get(folder.id);
      return order === undefined ? folder : { ...folder, sortOrder: order };
    });
};

export const added = (folder: SiteFolder): FolderTransform => (folders) =>
  folders.some((f) => f.id === folder.id) ? [...folders] : [...folders, folder];
