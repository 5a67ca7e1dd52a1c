import type * as THREE from 'three';
import type { PoiCluster, PoiEntry, PoiFrameOf, ScreenCentre } from '../pois';
import type { FeatureHost } from '../sceneHost';

export const POI_LAYER = 'poiRenderer';
export const POI_CLUSTER_LAYER = 'couchePoi';

export type { PoiEntry };

/** What the scene calls on the point markers' layer. */
export interface PoiMarkers {
  update(camera: THREE.Camera, width: number, height: number, now: number): void;
  readonly versionGrappes: number;
  readonly versionCentres: number;
  grappes(): readonly PoiCluster[];
  centresGrappes(): readonly ScreenCentre[];
  /** Places the listed points in their terrains' frames and removes the markers not listed. */
  synchroniser(entries: readonly PoiEntry[], layerOf: PoiFrameOf): void;
  remove(poiId: string): void;
  getMarkerPosition(poiId: string): THREE.Vector3 | null;
  getBounds(poiIds: readonly string[]): THREE.Box3 | null;
  namesOf(poiIds: readonly string[]): string[];
  setSelected(poiId: string | null): void;
  setLayerVisible(visible: boolean): void;
  setFilter(ids: ReadonlySet<string> | null): void;
  setChoice(ids: ReadonlySet<string>): void;
  setHover(poiId: string | null): void;
  setClustering(on: boolean): void;
}

/** What the scene calls on the cluster discs' layer. */
export interface PoiClusterDiscs {
  poser(clusters: readonly PoiCluster[]): void;
  placer(centres: readonly ScreenCentre[], width: number, height: number): void;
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
    this.#host.layers.get<PoiMarkers>(POI_LAYER)?.synchroniser(entries, (layerId) => {
      const frame = this.#host.repere(layerId);
      return frame ? { projector: frame.projector, exaggeration: frame.exaggeration } : null;
    });
  }

  /** Every frame: markers, then the discs when the clusters or their centres changed. */
  update(now: number, width: number, height: number): void {
    const markers = this.#host.layers.get<PoiMarkers>(POI_LAYER);
    if (!markers) return;
    markers.update(this.#host.camera, width, height, now);
    const discs = this.#host.layers.get<PoiClusterDiscs>(POI_CLUSTER_LAYER);
    if (!discs) return;
    if (markers.versionGrappes !== this.#clusterVersion) {
      this.#clusterVersion = markers.versionGrappes;
      discs.poser(markers.grappes());
      this.#centreVersion = null;
    }
    if (markers.versionCentres !== this.#centreVersion) {
      this.#centreVersion = markers.versionCentres;
      discs.placer(markers.centresGrappes(), width, height);
    }
  }
}
