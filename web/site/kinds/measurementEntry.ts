import { MEASUREMENT_TYPE_LABELS, measurementValueText } from '../../terrain';
import type { SiteKindEntry } from './siteKindEntry';
import type { SiteMeasurementRecord } from './siteKindProps';

type Numbered = Pick<SiteMeasurementRecord, 'id' | 'type' | 'createdAt'>;

// Numbering every row by sorting its type's list each time would be quadratic over a large site:
// each list is numbered once, in the order the label function uses.
const numbersOf = new WeakMap<readonly Numbered[], Map<string, number>>();

export function measurementNumbers(all: readonly Numbered[]): Map<string, number> {
  let numbers = numbersOf.get(all);
  if (numbers) return numbers;
  const byType = new Map<string, Numbered[]>();
  for (const m of all) {
    const list = byType.get(m.type);
    if (list) list.push(m);
    else byType.set(m.type, [m]);
  }
  numbers = new Map();
  for (const list of byType.values()) {
    list.sort((a, b) => (a.createdAt < b.createdAt ? -1 : a.createdAt > b.createdAt ? 1 : 0));
    list.forEach((m, i) => {
      if (!numbers!.has(m.id)) numbers!.set(m.id, i + 1);
    });
  }
  numbersOf.set(all, numbers);
  return numbers;
}

export function siteMeasurementLabel(m: Numbered, all: readonly Numbered[]): string {
  const n = measurementNumbers(all).get(m.id) ?? all.filter((other) => other.type === m.type).length + 1;
  return `${MEASUREMENT_TYPE_LABELS[m.type]} ${n}`;
}

export const measurementEntry: SiteKindEntry<SiteMeasurementRecord> = {
  kind: 'measurement',
  records: (props) => props.measurement?.records,
  id: (m) => m.id,
  contents(m, all) {
    const nom = siteMeasurementLabel(m, all);
    const valeur = measurementValueText(m);
    return { nom, valeur, enCours: false, libelle: `${nom}, ${valeur}`, glyph: { icone: 'regle' }, visible: m.visible };
  },
  toggle: (props) => props.measurement?.toggle,
  terrainOf: (m) => m.layerId,
};
