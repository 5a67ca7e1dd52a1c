import type * as THREE from 'three';
import type { DrawingSize, LayerHost, SceneLayer } from '../core/sceneLayer';
import { MeasurementAddQueue } from './addQueue';
import { LabelZones } from './LabelZones';
import { MeasurementRenderer } from './MeasurementRenderer';

/**
 * The measurements: their lines and labels, the queue they are drawn through a slice a
 * frame, and the zones of the panels over the view their labels keep off.
 */
export class MeasurementsLayer implements SceneLayer {
  readonly id = 'measurements';
  readonly step = 'measurementLabels';
  readonly measurementRenderer = new MeasurementRenderer();
  readonly queue = new MeasurementAddQueue(() => this.measurementRenderer);
  readonly zonesEtiquettes: LabelZones;
  #host: LayerHost | null = null;
  #ratio = 1;

  /** view: the element the canvas sits in, where the panels are measured. */
  constructor(view: HTMLElement) {
    this.zonesEtiquettes = new LabelZones(view);
  }

  get object(): THREE.Object3D {
    return this.measurementRenderer.group;
  }

  attach(host: LayerHost): void {
    this.#host = host;
  }

  resize(size: DrawingSize): void {
    this.#ratio = size.pixelRatio;
  }

  frame({ now }: { now: number }): void {
    const host = this.#host;
    if (!host || !this.measurementRenderer.hasLabels()) return;
    const { width: largeur, height: hauteur } = host.viewSize();
    const o = host.occlusion;
    this.measurementRenderer.layout({
      camera: host.camera,
      largeur,
      hauteur,
      ratio: this.#ratio,
      libre: { x0: o.gauche, y0: o.haut, x1: largeur - o.droite, y1: hauteur },
      exclusions: this.zonesEtiquettes.lire(now),
    });
  }

  dispose(): void {
    this.queue.dispose();
    this.measurementRenderer.dispose();
    this.zonesEtiquettes.dispose();
  }
}
