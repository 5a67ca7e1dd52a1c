import { poiDisplayColor, type Poi } from '../../pois';

/** A point as the markers' layer draws it. */
export type PoiMarkerInput = Poi & { color: string; name: string; review: boolean; dismissed: boolean };

export interface PoiMarkerEntry {
  poi: PoiMarkerInput;
  layerId: string;
}

export type TypeColours = ReadonlyMap<string, { color: string }>;

const NO_TYPES: TypeColours = new Map();

/**
 * The markers' feed: every point placed on a terrain, with its display colour. Entries are kept per
 * point object, so an edit of one point hands the scene one new entry and the others as they were.
 */
export class PoiMarkerFeed {
  #entries = new WeakMap<Poi, PoiMarkerEntry>();
  #types: TypeColours = NO_TYPES;

  entries(pois: readonly Poi[], types: TypeColours = NO_TYPES): PoiMarkerEntry[] {
    if (types !== this.#types) {
      this.#types = types;
      this.#entries = new WeakMap();
    }
    const out: PoiMarkerEntry[] = [];
    for (const poi of pois) {
      if (poi.sourceDatasetId === null) continue;
      let entry = this.#entries.get(poi);
      if (!entry) {
        entry = {
          poi: { ...poi, color: poiDisplayColor(poi, types), name: poi.name, review: poi.status === 'review', dismissed: poi.status === 'dismissed' },
          layerId: poi.sourceDatasetId,
        };
        this.#entries.set(poi, entry);
      }
      out.push(entry);
    }
    return out;
  }

  /** A theme change draws every marker again. */
  forget(): void {
    this.#entries = new WeakMap();
  }
}
