// The kinds the list shows, one entry each: a kind's issue adds its file and its line here.
import { imageryEntry } from './imageryEntry';
import { measurementEntry } from './measurementEntry';
import { poiEntry } from './poiEntry';
import type { SiteKindEntry } from './siteKindEntry';
import { terrainEntry } from './terrainEntry';
import { vectorEntry } from './vectorEntry';

export const SITE_KIND_ENTRIES: readonly SiteKindEntry[] = [terrainEntry, measurementEntry, imageryEntry, vectorEntry, poiEntry];

export type { SiteKindEntry, SiteItemContents, SiteGlyph, SitePoiStatus } from './siteKindEntry';
export type {
  SiteKindProps,
  SiteKindField,
  SitePoiField,
  SiteTerrainRecord,
  SiteMeasurementRecord,
  SiteImageryRecord,
  SiteVectorRecord,
} from './siteKindProps';
export { KIND_ADD_KEYS, kindDeletable, kindHasEye, kindRenamable, type SiteAddKey } from './kindFacts';
export { siteMeasurementLabel } from './measurementEntry';
