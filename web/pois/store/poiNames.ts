import { poiTime } from './poiPlacement';
import type { Poi } from './poiRecord';

const POI_FORM = /^POI (\d{3,})$/;
const CODE_FORM = /^([A-Z]{2,4})-(\d{3,})$/;

export function isAutoPoiName(name: string): boolean {
  return POI_FORM.test(name) || CODE_FORM.test(name);
}

/** The number of an automatic name of that form (null: "POI NNN"), else null. */
function autoNumber(name: string, code: string | null): number | null {
  if (code === null) {
    const match = POI_FORM.exec(name);
    return match ? Number(match[1]) : null;
  }
  const match = CODE_FORM.exec(name);
  return match && match[1] === code ? Number(match[2]) : null;
}

const formatted = (code: string | null, n: number) => `${code === null ? 'POI ' : `${code}-`}${String(n).padStart(3, '0')}`;

function highest(names: Iterable<string>, code: string | null): number {
  let top = 0;
  for (const name of names) {
    const n = autoNumber(name, code);
    if (n !== null && n > top) top = n;
  }
  return top;
}

export function nextPoiName(names: Iterable<string>, code: string | null): string {
  return formatted(code, highest(names, code) + 1);
}

/** The renames a type change brings: automatic names take the new type's form, in time order. */
export function typeRenames(
  allPois: readonly Pick<Poi, 'name'>[],
  changed: readonly Pick<Poi, 'id' | 'name' | 'recordedAt' | 'createdAt'>[],
  newTypeId: string | null,
  typesById: ReadonlyMap<string, { code: string }>,
): { id: string; name: string }[] {
  let code: string | null = null;
  if (newTypeId !== null) {
    const type = typesById.get(newTypeId);
    if (!type) return [];
    code = type.code;
  }
  const prefix = code === null ? 'POI ' : `${code}-`;
  const candidates = changed
    .filter((poi) => isAutoPoiName(poi.name) && !poi.name.startsWith(prefix))
    .sort((a, b) => {
      const ta = poiTime(a);
      const tb = poiTime(b);
      if (ta !== tb) return ta < tb ? -1 : 1;
      return a.id < b.id ? -1 : a.id > b.id ? 1 : 0;
    });
  let n = highest(
    allPois.map((poi) => poi.name),
    code,
  );
  return candidates.map((poi) => ({ id: poi.id, name: formatted(code, ++n) }));
}
