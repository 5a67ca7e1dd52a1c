import * as THREE from 'three';
import { layerToWorldFrame, worldToLayerFrame } from '../../dives/worldFrames';
import { relnavAlert, type RelativePosition, type RelnavTrend } from '../../fleet';
import type { EnuProjector } from '../../geo';
import type { SceneLayer } from '../core/sceneLayer';
import { RELNAV_LAYER, type RelnavLineEntry, type RelnavLines } from '../relnav';
import type { FeatureHost } from '../sceneHost';

export { RELNAV_LAYER, type RelnavLineEntry, type RelnavLines, type RelativePosition };

interface Pair {
  a: string;
  b: string;
  trend: RelnavTrend;
  visible: boolean;
  alerte: boolean;
}

/** The link lines between vehicles, each drawn in the frame of its first vehicle. */
export class RelativeNavigation implements SceneLayer {
  readonly id = 'relativeNavigation';
  readonly step = 'relativeNavigation';
  worldProjector: EnuProjector | null = null;
  readonly #pairs = new Map<string, Pair>();
  readonly #host: FeatureHost;

  constructor(host: FeatureHost) {
    this.#host = host;
  }

  setState(pairs: readonly RelativePosition[]): void {
    this.#pairs.clear();
    for (const p of pairs) {
      this.#pairs.set(`${p.a} ${p.b}`, {
        a: p.a,
        b: p.b,
        trend: p.trend,
        visible: p.validity.horizontal,
        // The chip's rule, so a line and the alert never disagree.
        alerte: relnavAlert(p) !== null,
      });
    }
  }

  frame(): void {
    this.update();
  }

  /** Every frame: each pair's ends, to the link-line renderer. */
  update(): void {
    const lines: RelnavLineEntry[] = [];
    for (const [key, p] of this.#pairs) {
      const from = p.visible ? this.endIn(p.a, p.a) : null;
      const to = p.visible ? this.endIn(p.b, p.a) : null;
      lines.push({
        key,
        from: from ?? new THREE.Vector3(),
        to: to ?? new THREE.Vector3(),
        trend: p.trend,
        visible: p.visible && from !== null && to !== null,
        alerte: p.alerte,
      });
    }
    this.#host.layers.get<RelnavLines>(RELNAV_LAYER)?.update(lines);
  }

  /** Where vehicle v is drawn in the frame of vehicle a, or null. */
  endIn(v: string, a: string): THREE.Vector3 | null {
    const vehicles = this.#host.vehicleSide;
    const layers = vehicles.layers();
    const layerA = layers.get(a) ?? null;
    const frameA = this.#host.repere(layerA);
    if (!frameA) return null;
    const layerV = layers.get(v) ?? null;
    if (layerV === layerA) return vehicles.drawnPosition(v)?.clone() ?? null;
    const world = this.worldProjector;
    const frameV = this.#host.repere(layerV);
    const p = vehicles.truePosition(v);
    if (!world || !frameV || !p) return null;
    const inWorld = layerToWorldFrame([p.x, p.y, p.z], frameV.projector, world);
    const [x, y, z] = worldToLayerFrame(inWorld, frameA.projector, world);
    return new THREE.Vector3(x, y * frameA.exaggeration, z);
  }
}
