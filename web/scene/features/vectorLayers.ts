import type { VectorLayerInput } from './featureRenderers';
import type { FeatureHost } from '../sceneHost';

/** Vector layers drawn on their terrain, rebuilt when its exaggeration changes. */
export class VectorLayers {
  readonly #records = new Map<string, { input: VectorLayerInput; terrainLayerId: string }>();
  readonly #host: FeatureHost;

  constructor(host: FeatureHost) {
    this.#host = host;
  }

  set(input: VectorLayerInput, terrainLayerId: string): void {
    const frame = this.#host.repere(terrainLayerId);
    if (!frame) return;
    this.#records.set(input.id, { input, terrainLayerId });
    this.#host.renderers.vectorLayers?.setLayer(input, frame.projector, frame.exaggeration);
  }

  remove(vectorId: string): void {
    this.#records.delete(vectorId);
    this.#host.renderers.vectorLayers?.removeLayer(vectorId);
  }

  terrainOf(vectorId: string): string | null {
    return this.#records.get(vectorId)?.terrainLayerId ?? null;
  }

  onExaggerationChanged(terrainLayerId: string): void {
    for (const { input, terrainLayerId: id } of this.#records.values()) {
      if (id === terrainLayerId) this.set(input, id);
    }
  }
}
