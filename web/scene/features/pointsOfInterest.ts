import type { PoiInput } from './featureRenderers';
import type { FeatureHost } from '../sceneHost';

/** Point markers placed in their layers' frames, and the cluster discs over the view. */
export class PointsOfInterest {
  #clusterVersion: number | null = null;
  #centreVersion: number | null = null;
  readonly #host: FeatureHost;

  constructor(host: FeatureHost) {
    this.#host = host;
  }

  /** Markers follow the list; a point whose layer has no frame keeps its marker as it was. */
  setPois(entries: readonly { poi: PoiInput; layerId: string }[]): void {
    const markers = this.#host.renderers.poiRenderer;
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
    const { poiRenderer: markers, couchePoi: discs } = this.#host.renderers;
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
