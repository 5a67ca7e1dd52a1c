// The kinds of site item, in the fixed order every list of refs is sorted and grouped by.
export const SITE_KINDS = [
  { kind: 'terrain', family: 'terrains', one: 'terrain', many: 'terrains', familyLabel: 'Terrains' },
  { kind: 'plongee', family: 'plongees', one: 'dive', many: 'dives', familyLabel: 'Dives' },
  { kind: 'imagery', family: 'imagery', one: 'image', many: 'images', familyLabel: 'Imagery' },
  { kind: 'vector', family: 'vectors', one: 'shapefile', many: 'shapefiles', familyLabel: 'Shapefiles' },
  { kind: 'poi', family: 'pois', one: 'point', many: 'points', familyLabel: 'Points of interest' },
  { kind: 'measurement', family: 'measurements', one: 'measurement', many: 'measurements', familyLabel: 'Measurements' },
  { kind: 'model', family: 'models', one: 'model', many: 'models', familyLabel: '3D models' },
  { kind: 'ctd', family: 'ctd', one: 'cast', many: 'casts', familyLabel: 'CTD casts' },
] as const;

export type SiteKind = (typeof SITE_KINDS)[number]['kind'];
export type SiteKindInfo = (typeof SITE_KINDS)[number];

// The families of the site list in display order; the wave forecast has a family but no kind.
export const SITE_FAMILIES = [
  { key: 'terrains', label: 'Terrains' },
  { key: 'houle', label: 'Wave forecast' },
  { key: 'plongees', label: 'Dives' },
  { key: 'imagery', label: 'Imagery' },
  { key: 'vectors', label: 'Shapefiles' },
  { key: 'pois', label: 'Points of interest' },
  { key: 'measurements', label: 'Measurements' },
  { key: 'models', label: '3D models' },
  { key: 'ctd', label: 'CTD casts' },
] as const;

export type SiteFamilyKey = (typeof SITE_FAMILIES)[number]['key'];

const RANK = new Map<string, number>(SITE_KINDS.map((entry, i) => [entry.kind, i]));

export function isSiteKind(value: unknown): value is SiteKind {
  return typeof value === 'string' && RANK.has(value);
}

export function siteKindInfo(kind: SiteKind): SiteKindInfo {
  return SITE_KINDS[RANK.get(kind)!];
}

// Unknown kinds sort after the eight, among themselves by text.
export function compareKinds(a: string, b: string): number {
  const ra = RANK.get(a) ?? SITE_KINDS.length;
  const rb = RANK.get(b) ?? SITE_KINDS.length;
  return ra !== rb ? ra - rb : a < b ? -1 : a > b ? 1 : 0;
}
