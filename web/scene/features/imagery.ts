import type { DrapedTexture } from '../../terrain';
import type { EnuProjector } from '../../geo';
import type { FeatureHost } from '../sceneHost';

export const IMAGERY_LAYER = 'imageryTextures';

/** An imagery layer as the scene is handed it; the compositor reads the rest of its fields. */
export interface ImageryTextureInput {
  readonly id: string;
}

/** What the scene calls on the imagery compositor's layer. */
export interface ImageryCompositor {
  setLayer(input: ImageryTextureInput, projector: EnuProjector): void;
  removeLayer(imageryId: string): void;
  setLayerVisible(imageryId: string, visible: boolean): void;
  setLayerOpacity(imageryId: string, opacity: number): void;
  /** The composite as it stands, or null with nothing to show. */
  composite(): DrapedTexture | null;
  /** Called whenever the composite was rebuilt. */
  onChange(listener: (() => void) | null): void;
  /** Footprint of one imagery layer in its projector's scene frame, for framing. */
  footprint(imageryId: string): { minX: number; minZ: number; maxX: number; maxZ: number } | null;
}

/**
 * Imagery over the terrain. The compositor holds one composite, so it drapes on
 * one terrain only: the one named last.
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
    this.#compositor()?.setLayerVisible(imageryId, visible);
  }

  setLayerOpacity(imageryId: string, terrainLayerId: string, opacity: number): void {
    this.drapedLayerId = terrainLayerId;
    this.#compositor()?.setLayerOpacity(imageryId, opacity);
  }

  drape(): void {
    if (this.drapedLayerId === null) return;
    const layer = this.#host.terrain.layers.get(this.drapedLayerId);
    layer?.material.setImagery(this.#compositor()?.composite() ?? null);
  }

  /** An imagery layer's footprint, for framing; null without the compositor or that imagery. */
  footprint(imageryId: string): { minX: number; minZ: number; maxX: number; maxZ: number } | null {
    return this.#compositor()?.footprint(imageryId) ?? null;
  }

  #compositor(): ImageryCompositor | undefined {
    return this.#host.layers.get<ImageryCompositor>(IMAGERY_LAYER);
  }
}
