import type { EnuProjector } from '../../geo';
import type { ImageryTextureInput } from '../../layers';
import type { ImageryBox, ImageryUniformData } from '../imagery';
import type { FeatureHost } from '../sceneHost';

export type { ImageryTextureInput };

export const IMAGERY_LAYER = 'imageryTextures';

/** What the draping calls on the imagery compositor's layer. */
export interface ImageryCompositor {
  setLayer(input: ImageryTextureInput, projector: EnuProjector): void;
  removeLayer(imageryId: string): void;
  setVisible(imageryId: string, visible: boolean): void;
  setOpacity(imageryId: string, opacity: number): void;
  /** The composite as it stands, or null with nothing to show. */
  getUniformData(): ImageryUniformData | null;
  /** Called whenever the composite was rebuilt. */
  onChange(listener: (() => void) | null): void;
  /** One imagery layer's box in its projector's scene frame, for framing. */
  getLayerBounds(imageryId: string): ImageryBox | null;
}

/**
 * Imagery over the terrain. The compositor holds one composite, so it drapes on
 * one terrain only: the one named last. Made once the compositor is attached, as it
 * takes the compositor's change listener then.
 */
export class ImageryDraping {
  drapedLayerId: string | null = null;
  readonly #host: FeatureHost;

  constructor(host: FeatureHost) {
    this.#host = host;
    this.#compositor()?.onChange(() => this.drape());
  }

  setLayer(input: ImageryTextureInput, terrainLayerId: string): void {
    const frame = this.#host.repere(terrainLayerId);
    if (!frame) return;
    this.drapedLayerId = terrainLayerId;
    this.#compositor()?.setLayer(input, frame.projector);
    this.drape();
  }

  removeLayer(imageryId: string, terrainLayerId: string): void {
    this.drapedLayerId = terrainLayerId;
    this.#compositor()?.removeLayer(imageryId);
  }

  setLayerVisible(imageryId: string, terrainLayerId: string, visible: boolean): void {
    this.drapedLayerId = terrainLayerId;
    this.#compositor()?.setVisible(imageryId, visible);
  }

  setLayerOpacity(imageryId: string, terrainLayerId: string, opacity: number): void {
    this.drapedLayerId = terrainLayerId;
    this.#compositor()?.setOpacity(imageryId, opacity);
  }

  drape(): void {
    if (this.drapedLayerId === null) return;
    const layer = this.#host.terrain.layers.get(this.drapedLayerId);
    layer?.material.setImagery(this.#compositor()?.getUniformData() ?? null);
  }

  /** An imagery layer's footprint, for framing; null without the compositor or that imagery. */
  footprint(imageryId: string): { minX: number; minZ: number; maxX: number; maxZ: number } | null {
    const box = this.#compositor()?.getLayerBounds(imageryId);
    if (!box) return null;
    const [x, z] = box.boundsMin;
    const [w, d] = box.boundsSize;
    return { minX: x, minZ: z, maxX: x + w, maxZ: z + d };
  }

  #compositor(): ImageryCompositor | undefined {
    return this.#host.layers.get<ImageryCompositor>(IMAGERY_LAYER);
  }
}
