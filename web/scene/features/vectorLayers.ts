import type { FeatureHost } from '../sceneHost';
import { VECTOR_LAYER_ID, type VectorLayerDrawing, type VectorLayerInput } from '../vectors';

export const VECTOR_LAYER = VECTOR_LAYER_ID;
export type { VectorLayerDrawing, VectorLayerInput };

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
    this.#drawing()?.setLayer(input, frame.projector, frame.exaggeration);
  }

  remove(vectorId: string): void {
    this.#records.delete(vectorId);
    this.#drawing()?.removeLayer(vectorId);
  }

  terrainOf(vectorId: string): string | null {
    return this.#records.get(vectorId)?.terrainLayerId ?? null;
  }

  onExaggerationChanged(terrainLayerId: string): void {
    const frame = this.#host.repere(terrainLayerId);
    if (!frame) return;
    for (const [id, record] of this.#records) {
      if (record.terrainLayerId === terrainLayerId) this.#drawing()?.rebuildForExaggeration(id, frame.projector, frame.exaggeration);
    }
  }

  #drawing(): VectorLayerDrawing | undefined {
    return this.#host.layers.get<VectorLayerDrawing>(VECTOR_LAYER);
  }
}
