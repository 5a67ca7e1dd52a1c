import type { PoiChips } from '../list/usePoiList';
import type { PoiVehicle } from '../list/poiListRow';
import { poiStatusLabels, type PoiStatusKey, type PoiType } from '../types/poiType';

export type ChipKind = keyof PoiChips;

export interface Chip {
  kind: ChipKind;
  value: string;
  label: string;
}

/** The chips in the row's order, each with the words it shows. */
export function chipsOf(chips: PoiChips, types: readonly PoiType[], vehicles: readonly PoiVehicle[]): Chip[] {
  const typeLabel = (id: string) => (id === '' ? 'No type' : `Type: ${types.find((t) => t.id === id)?.label ?? 'Unknown'}`);
  const vehicleLabel = (id: string) => (id === '' ? 'Unknown vehicle' : (vehicles.find((v) => v.id === id)?.name ?? 'Unknown vehicle'));
  return [
    ...chips.typeIds.map((value) => ({ kind: 'typeIds' as const, value, label: typeLabel(value) })),
    ...chips.statuses.map((value) => ({ kind: 'statuses' as const, value, label: poiStatusLabels[value as PoiStatusKey] })),
    ...chips.vehicleIds.map((value) => ({ kind: 'vehicleIds' as const, value, label: vehicleLabel(value) })),
    ...chips.tags.map((value) => ({ kind: 'tags' as const, value, label: `Tag: ${value}` })),
  ];
}

/** The chips with one value put in or taken out. */
export function toggledChip(chips: PoiChips, kind: ChipKind, value: string): PoiChips {
  const list = chips[kind] as readonly string[];
  const next = list.includes(value) ? list.filter((v) => v !== value) : [...list, value];
  return { ...chips, [kind]: next };
}

export const hasChip = (chips: PoiChips, kind: ChipKind, value: string) => (chips[kind] as readonly string[]).includes(value);
