// The stored open and closed sections of each project's list, and the empty-folders switch.

export type CollapseMap = Readonly<Record<string, boolean>>;

const replisKey = (projet: string) => `velmora.site.replis.${projet}`;
const VIDES_KEY = 'velmora.site.dossiersVides';

const listeners = new Set<() => void>();
const cache = new Map<string, CollapseMap>();
let videsCache: boolean | null = null;
// Bumped by Expand all and Collapse all, after which a list forgets its temporary openings.
let sweeps = 0;

export const collapseSweeps = (): number => sweeps;

const EMPTY: CollapseMap = Object.freeze({});

function storage(): Storage | null {
  try {
    return globalThis.localStorage ?? null;
  } catch {
    return null;
  }
}

function parse(raw: string | null): CollapseMap {
  if (!raw) return EMPTY;
  try {
    const value: unknown = JSON.parse(raw);
    if (!value || typeof value !== 'object' || Array.isArray(value)) return EMPTY;
    const out: Record<string, boolean> = {};
    for (const [path, closed] of Object.entries(value)) if (typeof closed === 'boolean') out[path] = closed;
    return out;
  } catch {
    return EMPTY;
  }
}

export function subscribeCollapse(listener: () => void): () => void {
  listeners.add(listener);
  return () => void listeners.delete(listener);
}

const notify = () => listeners.forEach((listener) => listener());

export function readCollapse(projet: string): CollapseMap {
  const known = cache.get(projet);
  if (known) return known;
  let map = EMPTY;
  try {
    map = parse(storage()?.getItem(replisKey(projet)) ?? null);
  } catch {
    // a storage that fails reads as empty
  }
  cache.set(projet, map);
  return map;
}

/** Closed (true) or open (false) per path, merged into the stored map and written at once. */
export function writeCollapse(projet: string, changes: Readonly<Record<string, boolean>>): void {
  const next = { ...readCollapse(projet), ...changes };
  cache.set(projet, next);
  try {
    storage()?.setItem(replisKey(projet), JSON.stringify(next));
  } catch {
    // kept for this session only
  }
  notify();
}

export function expandAll(projet: string, paths: readonly string[]): void {
  sweeps += 1;
  writeCollapse(projet, Object.fromEntries(paths.map((path) => [path, false])));
}

export function collapseAll(projet: string, paths: readonly string[]): void {
  sweeps += 1;
  writeCollapse(projet, Object.fromEntries(paths.map((path) => [path, true])));
}

export function readShowEmptyFolders(): boolean {
  if (videsCache !== null) return videsCache;
  try {
    videsCache = storage()?.getItem(VIDES_KEY) !== '0';
  } catch {
    videsCache = true;
  }
  return videsCache;
}

export function setShowEmptyFolders(shown: boolean): void {
  videsCache = shown;
  try {
    storage()?.setItem(VIDES_KEY, shown ? '1' : '0');
  } catch {
    // kept for this session only
  }
  notify();
}

/** Tests and a storage event start from what is stored. */
export function forgetCollapseCache(): void {
  cache.clear();
  videsCache = null;
}
