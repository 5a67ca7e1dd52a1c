import { checkedColour, type PoiStatus } from '../store/poiRecord';

export interface PoiType {
  id: string;
  projectId: string;
  /** 2 to 4 capital letters, unique in the project (archived types included). */
  code: string;
  label: string;
  color: string;
  sortOrder: number;
  archived: boolean;
  createdAt: string;
  updatedAt: string;
}

export interface PoiTypeRow {
  id: string;
  project_id: string;
  code: string;
  label: string;
  color: string | null;
  sort_order: number;
  archived: number;
  created_at: string;
  updated_at: string;
}

export function poiTypeFromRow(row: PoiTypeRow): PoiType {
  return {
    id: row.id,
    projectId: row.project_id,
    code: row.code,
    label: row.label,
    color: checkedColour(row.color),
    sortOrder: row.sort_order,
    archived: row.archived !== 0,
    createdAt: row.created_at,
    updatedAt: row.updated_at,
  };
}

export function poiTypeToRow(type: PoiType) {
  return {
    id: type.id,
    project_id: type.projectId,
    code: type.code,
    label: type.label,
    color: type.color,
    sort_order: type.sortOrder,
    archived: type.archived ? 1 : 0,
    created_at: type.createdAt,
    updated_at: type.updatedAt,
  };
}

export const poiColors = [
  { hex: '#e5484d', name: 'Red' },
  { hex: '#f4a83b', name: 'Orange' },
  { hex: '#f0d33c', name: 'Yellow' },
  { hex: '#3fb950', name: 'Green' },
  { hex: '#3b82f6', name: 'Blue' },
  { hex: '#a855f7', name: 'Purple' },
  { hex: '#f8f9fa', name: 'White' },
  { hex: '#22d3ee', name: 'Cyan' },
  { hex: '#f472b6', name: 'Pink' },
] as const;

export type PaletteName = (typeof poiColors)[number]['name'];

const hexOf = (name: PaletteName): string => poiColors.find((c) => c.name === name)!.hex;

export function colourName(hex: string): string {
  const lower = hex.toLowerCase();
  return poiColors.find((c) => c.hex === lower)?.name ?? hex;
}

export const POI_STATUS_ORDER: readonly PoiStatus[] = ['review', 'confirmed', 'dismissed'];
/** Filters and groups name points without a status "none". */
export type PoiStatusKey = PoiStatus | 'none';

export const poiStatusLabels: Readonly<Record<PoiStatusKey, string>> = {
  review: 'To review',
  confirmed: 'Confirmed',
  dismissed: 'Dismissed',
  none: 'No status',
};

export interface PresetType {
  code: string;
  label: string;
  color: string;
}

export interface PresetList {
  id: 'general' | 'wreck' | 'pipeline' | 'habitat' | 'uxo';
  label: string;
  types: readonly PresetType[];
}

const preset = (id: PresetList['id'], label: string, types: [string, string, PaletteName][]): PresetList => ({
  id,
  label,
  types: types.map(([code, typeLabel, colour]) => ({ code, label: typeLabel, color: hexOf(colour) })),
});

export const presetPoiTypeLists: readonly PresetList[] = [
  preset('general', 'General', [
    ['TGT', 'Target', 'Red'], ['DEB', 'Debris', 'Orange'], ['WRK', 'Wreck', 'Yellow'], ['FEA', 'Feature', 'Green'],
    ['SMP', 'Sample', 'Blue'], ['HAZ', 'Hazard', 'Purple'], ['BIO', 'Biology', 'Cyan'], ['GEO', 'Geology', 'Pink'],
    ['PHO', 'Photo station', 'White'],
  ]),
  preset('wreck', 'Wreck site', [
    ['HUL', 'Hull', 'Yellow'], ['ANC', 'Anchor', 'Orange'], ['GUN', 'Gun', 'Red'], ['ART', 'Artefact', 'Purple'],
    ['DEB', 'Debris', 'Blue'], ['SCR', 'Scour', 'Green'], ['SMP', 'Sample', 'Cyan'], ['PHO', 'Photo station', 'White'],
    ['DAT', 'Datum point', 'Pink'],
  ]),
  preset('pipeline', 'Pipeline and cable', [
    ['AN', 'Anode', 'Yellow'], ['FJ', 'Field joint', 'White'], ['FS', 'Free span', 'Red'], ['EXP', 'Exposure', 'Orange'],
    ['BUR', 'Burial', 'Green'], ['CR', 'Crossing', 'Purple'], ['DB', 'Debris', 'Blue'], ['DMG', 'Damage', 'Pink'],
    ['MG', 'Marine growth', 'Cyan'],
  ]),
  preset('habitat', 'Habitat and biology', [
    ['COR', 'Coral', 'Pink'], ['SPO', 'Sponge', 'Yellow'], ['FSH', 'Fish', 'Cyan'], ['INV', 'Invertebrate', 'Purple'],
    ['SUB', 'Substrate change', 'Green'], ['LIT', 'Litter', 'Orange'], ['SMP', 'Sample', 'Blue'], ['OBS', 'Observation', 'White'],
    ['PHO', 'Photo station', 'Red'],
  ]),
  preset('uxo', 'UXO and boulders', [
    ['UXO', 'Possible UXO', 'Red'], ['BLD', 'Boulder', 'Yellow'], ['DEB', 'Debris', 'Orange'], ['MAG', 'Magnetic anomaly', 'Purple'],
    ['CLR', 'Cleared', 'Green'], ['NUX', 'Not UXO', 'White'], ['FLD', 'Boulder field', 'Blue'], ['SMP', 'Sample', 'Cyan'],
    ['CHK', 'Check', 'Pink'],
  ]),
];
