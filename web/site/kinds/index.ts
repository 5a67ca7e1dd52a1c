// The kinds the list shows, one entry each: a kind's issue adds its file and its line here.
import { diveEntry } from './diveEntry';
import { imageryEntry } from './imageryEntry';
import { measurementEntry } from './measurementEntry';
import { modelEntry } from './modelEntry';
import { poiEntry } from './poiEntry';
import type { SiteKindEntry } from './siteKindEntry';
import { terrainEntry } from './terrainEntry';
import { vectorEntry } from './vectorEntry';

export const SITE_KIND_ENTRIES: readonly SiteKindEntry[] = [terrainEntry, diveEntry, measurementEntry, imageryEntry, vectorEntry, poiEntry, modelEntry];

export type { SiteKindEntry, SiteItemContents, SiteGlyph, SitePoiStatus } from './siteKindEntry';
export type {
  SiteKindProps,
  SiteKindField,
  SitePoiField,
  SiteTerrainRecord,
  SiteMeasurementRecord,
  SiteImageryRecord,
  SiteVectorRecord,
  SiteDiveRecord,
  SiteModelRecord,
} from './siteKindProps';
export { KIND_ADD_KEYS, kindDeletable, kindHasEye, kindRenamable, type SiteAddKey } from './kindFacts';
export { siteMeasurementLabel } from './measurementEntry';
