import type { EnuProjector } from '../../geo';
import type { FeatureHost } from '../sceneHost';

export const VECTOR_LAYER = 'vectorLayers';

/** A vector layer as the scene is handed it; the drawing layer reads the rest of its fields. */
export interface VectorLayerInput {
  readonly id: string;
}

/** What the scene calls on the vector layers' drawing. */
export interface VectorLayerRenderer {
  setLayer(input: VectorLayerInput, projector: EnuProjector, exaggeration: number): void;
  removeLayer(vectorId: string): void;
  setVisible(vectorId: string, visible: boolean): void;
  setOpacity(vectorId: string, opacity: number): void;
  setColor(vectorId: string, colour: string): void;
}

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
    this.#host.layers.get<VectorLayerRenderer>(VECTOR_LAYER)?.setLayer(input, frame.projector, frame.exaggeration);
  }

  remove(vectorId: string): void {
    this.#records.delete(vectorId);
    this.#host.layers.get<VectorLayerRenderer>(VECTOR_LAYER)?.removeLayer(vectorId);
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
