import type { PoiType } from './poiType';

/** 0–9 from the key code; a numpad code counts only when the key is itself a digit (Num Lock on). */
export function digitOfKeyEvent(event: Pick<KeyboardEvent, 'code' | 'key'>): number | null {
  const match = /^(Digit|Numpad)([0-9])$/.exec(event.code);
  if (!match) return null;
  if (match[1] === 'Numpad' && !/^[0-9]$/.test(event.key)) return null;
  return Number(match[2]);
}

export type TypeChange = { annonce: string } | { ids: string[]; type: PoiType | null };

export interface DigitInputs {
  choix: ReadonlySet<string> | readonly string[];
  selectedPoiId: string | null;
  chiffre: number;
  types: readonly PoiType[];
  typeForKey: (types: readonly PoiType[], d: number) => PoiType | null;
}

const WHERE_TYPES_ARE = 'Point types… in the Site list menu';

/** What a digit does to the chosen points, else the selected one: a type, a clear, or a message. */
export function typeChangeForDigit({ choix, selectedPoiId, chiffre, types, typeForKey }: DigitInputs): TypeChange | null {
  const chosen = [...choix];
  const ids = chosen.length > 0 ? chosen : selectedPoiId !== null ? [selectedPoiId] : [];
  if (ids.length === 0) return null;
  if (chiffre === 0) return { ids, type: null };
  if (!types.some((t) => !t.archived)) return { annonce: `No point types yet · ${WHERE_TYPES_ARE}` };
  const type = typeForKey(types, chiffre);
  if (!type) return { annonce: `No type on key ${chiffre} · ${WHERE_TYPES_ARE}` };
  return { ids, type };
}

export function typeChangeText(ids: readonly string[], nameOf: (id: string) => string | undefined, type: Pick<PoiType, 'label'> | null): string {
  const label = type?.label ?? 'No type';
  if (ids.length === 1) return `${nameOf(ids[0]) || 'Point'} · ${label}`;
  return `${ids.length} points · ${label}`;
}
