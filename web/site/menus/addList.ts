import type { SiteAddKey } from '../kinds/kindFacts';
import { SEPARATOR, tidySeparators } from './separators';
import type { MenuEntries, MenuEntry } from './menuEntries';

const NEEDS_TERRAIN = 'Needs a terrain';

const PLACED: readonly [SiteAddKey, string, string, boolean][] = [
  ['poi', 'Place a point', 'P', true],
  ['mesure', 'Measure', 'M', true],
];
const IMPORTED: readonly [SiteAddKey, string, boolean][] = [
  ['terrain', 'Import terrain…', false],
  ['imagery', 'Import imagery…', true],
  ['vector', 'Import shapefile…', true],
  ['model', 'Import 3D model…', false],
  ['ctd', 'Import CTD casts…', false],
];

export interface AddListInput {
  terrainPresent: boolean;
  /** An entry shows only while its add is possible, as in the Add menu. */
  allowed: (key: SiteAddKey) => boolean;
  add: (key: SiteAddKey) => void;
}

/** What can be added from a folder or a family: placed on the terrain first, then imports. */
export function addListEntries(input: AddListInput): MenuEntries {
  const entry = (key: SiteAddKey, label: string, needsTerrain: boolean, shortcut?: string): MenuEntry | null =>
    input.allowed(key)
      ? { label, shortcut, reason: needsTerrain && !input.terrainPresent ? NEEDS_TERRAIN : undefined, run: () => input.add(key) }
      : null;
  return tidySeparators<MenuEntry>([
    ...PLACED.map(([key, label, shortcut, needs]) => entry(key, label, needs, shortcut)),
    SEPARATOR,
    ...IMPORTED.map(([key, label, needs]) => entry(key, label, needs)),
  ]);
}
