import type { Dive } from '../../dives';
import type { Poi, PoiListContext, PoiListRow } from '../../pois';
import type { Measurement } from '../../terrain';

/** The fields of a terrain that its row reads; the viewer's terrain layers have them. */
export interface SiteTerrainRecord {
  id: string;
  name: string;
  visible: boolean;
  mesh: { resolutionMeters: number; pointCount: number };
}

export type SiteMeasurementRecord = Measurement;

/** The fields of an imagery layer that its row reads. */
export interface SiteImageryRecord {
  id: string;
  name: string;
  kind: 'backscatter_mosaic' | 'optical_mosaic' | 'raster';
  visible: boolean;
  /** The terrain it is draped on. */
  sourceLayerId: string;
}

/** The fields of a shapefile layer that its row reads. */
export interface SiteVectorRecord {
  id: string;
  name: string;
  geometryType: 'point' | 'polyline' | 'polygon';
  features: readonly unknown[];
  color: string;
  visible: boolean;
  /** The terrain it is draped on. */
  sourceLayerId: string;
}

/** The fields of a placed 3D model that its row reads. */
export interface SiteModelRecord {
  id: string;
  name: string;
  elevation: number;
  visible: boolean;
  /** The terrain it stands on; none once that terrain is deleted. */
  sourceLayerId: string | null;
}

/** A recorded dive: its tracks grouped, as the window groups them. */
export type SiteDiveRecord = Dive;

/** One kind's records and what the list may do with them; a missing handler hides its commands. */
export interface SiteKindField<R> {
  records: readonly R[];
  toggle?: (id: string, visible: boolean) => void;
  rename?: (id: string, name: string) => void;
  /** Deletes after the window's own question. */
  askDelete?: (id: string) => void;
  /** Deletes at once; resolves whether it was deleted. */
  deleteNow?: (id: string) => Promise<boolean>;
  duplicate?: (id: string) => void;
}

/** The points, with the list's lookups the tree adds for their colour and tooltip. */
export interface SitePoiField extends SiteKindField<Poi> {
  liste?: { ctx: PoiListContext; rows: ReadonlyMap<string, PoiListRow> };
}

/** Per kind, what the window holds; a kind's issue adds its field. */
export interface SiteKindProps {
  terrain?: SiteKindField<SiteTerrainRecord>;
  measurement?: SiteKindField<SiteMeasurementRecord>;
  imagery?: SiteKindField<SiteImageryRecord>;
  vector?: SiteKindField<SiteVectorRecord>;
  plongees?: SiteKindField<SiteDiveRecord>;
  poi?: SitePoiField;
  model?: SiteKindField<SiteModelRecord>;
}
