import { poiColors, presetPoiTypeLists, type PoiType, type PresetType } from './poiType';

/** What a code field keeps of what is typed: accents removed, capitals A–Z, at most four. */
export function typeCodeInput(text: string): string {
  return text
    .normalize('NFD')
    .replace(/[\u0300-\u036f]/g, '')
    .toUpperCase()
    .replace(/[^A-Z]/g, '')
    .slice(0, 4);
}

/** A new type's colour: the first palette colour no unarchived type wears, else the palette in turn. */
export function firstFreePoiColour(types: readonly Pick<PoiType, 'color' | 'archived'>[]): string {
  const used = new Set(types.filter((t) => !t.archived).map((t) => t.color.toLowerCase()));
  return (poiColors.find((c) => !used.has(c.hex)) ?? poiColors[types.length % poiColors.length]).hex;
}

/** The list's types that applying it would bring in: missing codes, and archived ones it restores. */
export function missingPresetTypes(types: readonly Pick<PoiType, 'code' | 'archived'>[], listId: string): PresetType[] {
  const list = presetPoiTypeLists.find((l) => l.id === listId);
  if (!list) return [];
  const shown = new Set(types.filter((t) => !t.archived).map((t) => t.code));
  return list.types.filter((t) => !shown.has(t.code));
}
