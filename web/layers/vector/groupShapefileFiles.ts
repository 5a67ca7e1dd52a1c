import type { ShapefileSet } from './types';

const PARTS = ['shp', 'dbf', 'prj', 'cpg'] as const;
type Part = (typeof PARTS)[number];

function splitName(name: string): { base: string; extension: string } {
  const dot = name.lastIndexOf('.');
  // ".prj" alone is a name, not an extension.
  if (dot <= 0) return { base: name, extension: '' };
  return { base: name.slice(0, dot), extension: name.slice(dot + 1).toLowerCase() };
}

/**
 * The chosen files as shapefile sets by base name (case as typed), in the order the
 * base names first appear; a later file of one extension replaces an earlier one.
 */
export function groupShapefileFiles<F extends { name: string }>(files: Iterable<F>): ShapefileSet<F>[] {
  const sets = new Map<string, ShapefileSet<F>>();
  for (const file of files) {
    const { base, extension } = splitName(file.name);
    if (!(PARTS as readonly string[]).includes(extension)) continue;
    let set = sets.get(base);
    if (!set) {
      set = { baseName: base, shp: null, dbf: null, prj: null, cpg: null };
      sets.set(base, set);
    }
    set[extension as Part] = file;
  }
  return [...sets.values()];
}
