import type * as THREE from 'three';
import type { FeatureHost, PlacedFrame } from '../sceneHost';

export const POI_LAYER = 'poiRenderer';
export const POI_CLUSTER_LAYER = 'couchePoi';

/** A point as the scene is handed it; its markers' layer reads the rest of its fields. */
export interface PoiEntry {
  poi: { readonly id: string };
  layerId: string;
}

/** What the scene calls on the point markers' layer. Clusters and centres pass through to the discs untouched. */
export interface PoiMarkers {
  update(camera: THREE.PerspectiveCamera, width: number, height: number, now: number): void;
  readonly versionGrappes: number;
  readonly versionCentres: number;
  grappes(): readonly unknown[];
  centres(): readonly unknown[];
  /** Places or replaces one marker. */
  upsert(poi: PoiEntry['poi'], frame: PlacedFrame): void;
  remove(poiId: string): void;
  ids(): Iterable<string>;
  markerPosition(poiId: string): THREE.Vector3 | null;
  setSelected(poiId: string | null): void;
  setVisible(visible: boolean): void;
  setFilter(ids: ReadonlySet<string> | null): void;
  setChoice(ids: ReadonlySet<string>): void;
  setHover(poiId: string | null): void;
  setClustering(on: boolean): void;
}

/** What the scene calls on the cluster discs' layer. */
export interface PoiClusterDiscs {
  poser(clusters: readonly unknown[]): void;
  placer(centres: readonly unknown[], width: number, height: number): void;
}

/** Point markers placed in their layers' frames, and the cluster discs over the view. */
export class PointsOfInterest {
  #clusterVersion: number | null = null;
  #centreVersion: number | null = null;
  readonly #host: FeatureHost;

  constructor(host: FeatureHost) {
    this.#host = host;
  }

  /** Markers follow the list; a point whose layer has no frame keeps its marker as it was. */
  setPois(entries: readonly PoiEntry[]): void {
    const markers = this.#host.layers.get<PoiMarkers>(POI_LAYER);
    if (!markers) return;
    const listed = new Set<string>();
    for (const { poi, layerId } of entries) {
      listed.add(poi.id);
      const frame = this.#host.repere(layerId);
      if (frame) markers.upsert(poi, { projector: frame.projector, exaggeration: frame.exaggeration });
    }
    for (const id of [...markers.ids()]) if (!listed.has(id)) markers.remove(id);
  }

  /** Every frame: markers, then the discs when the clusters or their centres changed. */
  update(now: number, width: number, height: number): void {
    const markers = this.#host.layers.get<PoiMarkers>(POI_LAYER);
    const discs = this.#host.layers.get<PoiClusterDiscs>(POI_CLUSTER_LAYER);
    if (!markers || !discs) return;
    markers.update(this.#host.camera, width, height, now);
    if (markers.versionGrappes !== this.#clusterVersion) {
      this.#clusterVersion = markers.versionGrappes;
      discs.poser(markers.grappes());
      this.#centreVersion = null;
    }
    if (markers.versionCentres !== this.#centreVersion) {
      this.#centreVersion = markers.versionCentres;
      discs.placer(markers.centres(), width, height);
    }
  }
}
