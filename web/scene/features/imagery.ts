import type { ImageryTextureInput } from './featureRenderers';
import type { FeatureHost } from '../sceneHost';

/**
 * Imagery over the terrain. The compositor holds one composite, so it drapes on
 * one terrain only: the one named last.
 */
export class ImageryDraping {
  drapedLayerId: string | null = null;
  readonly #host: FeatureHost;

  constructor(host: FeatureHost) {
    this.#host = host;
    host.renderers.imageryTextures?.onChange(() => this.drape());
  }

  setLayer(input: ImageryTextureInput, terrainLayerId: string): void {
    const frame = this.#host.repere(terrainLayerId);
    if (!frame) return;
    this.drapedLayerId = terrainLayerId;
    this.#host.renderers.imageryTextures?.setLayer(input, frame.projector);
    this.drape();
  }

  removeLayer(imageryId: string, terrainLayerId: string): void {
    this.drapedLayerId = terrainLayerId;
    this.#host.renderers.imageryTextures?.removeLayer(imageryId);
  }

  setLayerVisible(imageryId: string, terrainLayerId: string, visible: boolean): void {
    this.drapedLayerId = terrainLayerId;
    this.#host.renderers.imageryTextures?.setVisible(imageryId, visible);
  }

  setLayerOpacity(imageryId: string, terrainLayerId: string, opacity: number): void {
    this.drapedLayerId = terrainLayerId;
    this.#host.renderers.imageryTextures?.setOpacity(imageryId, opacity);
  }

  drape(): void {
    if (this.drapedLayerId === null) return;
    const layer = this.#host.terrain.layers.get(this.drapedLayerId);
    layer?.material.setImagery(this.#host.renderers.imageryTextures?.getUniformData() ?? null);
  }
}
