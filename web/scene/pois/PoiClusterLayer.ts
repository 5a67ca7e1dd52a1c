import type { LayerHost, SceneLayer } from '../core/sceneLayer';
import type { PoiCluster, ScreenCentre } from './markerLayout';
import { PoiClusterOverlay } from './PoiClusterOverlay';

/** The discs' layer: the overlay needs the view's container and canvas, so it is made on attach. */
export class PoiClusterLayer implements SceneLayer {
  readonly id = 'couchePoi';
  overlay: PoiClusterOverlay | null = null;

  readonly #framePoints: (ids: string[]) => void;
  readonly #namesOf: (ids: readonly string[]) => string[];

  constructor(framePoints: (ids: string[]) => void, namesOf: (ids: readonly string[]) => string[]) {
    this.#framePoints = framePoints;
    this.#namesOf = namesOf;
  }

  attach(host: LayerHost): void {
    this.overlay = new PoiClusterOverlay(host.container, this.#framePoints, this.#namesOf, host.canvas, () => !host.measuring());
  }

  poser(clusters: readonly PoiCluster[]): void {
    this.overlay?.poser(clusters);
  }
  placer(centres: readonly ScreenCentre[], width: number, height: number): void {
    this.overlay?.placer(centres, width, height);
  }
  cliquer(x: number, y: number): boolean {
    return this.overlay?.cliquer(x, y) ?? false;
  }
  vider(): void {
    this.overlay?.vider();
  }

  dispose(): void {
    this.overlay?.detruire();
    this.overlay = null;
  }
}
