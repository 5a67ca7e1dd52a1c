import * as THREE from 'three';
import type { ImageryTextureInput } from '../../layers';
import type { SceneLayer } from '../core/sceneLayer';

// Every visible imagery layer merged into one texture the terrain material drapes:
// the layer switched on last lies on top.

export type { ImageryTextureInput };

/** What the compositor needs of a terrain's frame: lon/lat/elevation to scene x, y, z. */
export interface ImageryProjector {
  toSceneLocal(lon: number, lat: number, elevation: number): readonly [number, number, number];
}

/** A box in scene metres: [x, z] of its smallest corner and its [width, depth]. */
export interface ImageryBox {
  boundsMin: [number, number];
  boundsSize: [number, number];
}

export interface ImageryUniformData extends ImageryBox {
  texture: THREE.Texture;
}

/** What the compositor takes of the scene's layer host. */
export interface CompositorHost {
  readonly maxTextureSize: number;
  requestFrame(run: () => void): void;
}

type AnyCanvas = HTMLCanvasElement | OffscreenCanvas;
type AnyContext = CanvasRenderingContext2D | OffscreenCanvasRenderingContext2D;

interface LayerEntry extends ImageryBox {
  canvas: AnyCanvas;
  opacity: number;
  visible: boolean;
  activatedOrder: number;
}

export const COMPOSITE_SIDE = 8192;
const MIN_SIDE_M = 0.000001;
export const NO_2D_CONTEXT = '2D canvas context unavailable -- cannot composite imagery layers.';

function makeCanvas(width: number, height: number): AnyCanvas {
  if (typeof OffscreenCanvas !== 'undefined') return new OffscreenCanvas(width, height);
  const canvas = document.createElement('canvas');
  canvas.width = width;
  canvas.height = height;
  return canvas;
}

function context2d(canvas: AnyCanvas): AnyContext {
  const context = canvas.getContext('2d') as AnyContext | null;
  if (!context) throw new Error(NO_2D_CONTEXT);
  return context;
}

export class ImageryCompositor implements SceneLayer {
  readonly id = 'imageryTextures';
  readonly #layers = new Map<string, LayerEntry>();
  #nextActivation = 0;
  #pending = false;
  #listener: (() => void) | null = null;
  #host: CompositorHost | null = null;
  #longestSide = COMPOSITE_SIDE;
  #canvas: AnyCanvas | null = null;
  #composite: ImageryUniformData | null = null;

  /** Takes the frame timing and, once, the renderer's largest texture side. */
  attach(host: CompositorHost): void {
    this.#host = host;
    if (host.maxTextureSize > 0) this.#longestSide = Math.min(COMPOSITE_SIDE, host.maxTextureSize);
    if (this.#pending) {
      this.#pending = false;
      this.#schedule();
    }
  }

  /** Called after each rebuilt composite. */
  onChange(listener: (() => void) | null): void {
    this.#listener = listener;
  }

  setLayer(input: ImageryTextureInput, projector: ImageryProjector): void {
    const canvas = makeCanvas(Math.max(1, input.width), Math.max(1, input.height));
    if (input.width > 0 && input.height > 0) {
      const pixels = new Uint8ClampedArray(input.rgba.buffer as ArrayBuffer, input.rgba.byteOffset, input.width * input.height * 4);
      context2d(canvas).putImageData(new ImageData(pixels, input.width, input.height), 0, 0);
    }
    const { west, south, east, north } = input.bounds;
    const corners = [
      projector.toSceneLocal(west, south, 0),
      projector.toSceneLocal(west, north, 0),
      projector.toSceneLocal(east, south, 0),
      projector.toSceneLocal(east, north, 0),
    ];
    const xs = corners.map((c) => c[0]);
    const zs = corners.map((c) => c[2]);
    const minX = Math.min(...xs);
    const minZ = Math.min(...zs);
    const previous = this.#layers.get(input.id);
    if (previous) previous.canvas.width = previous.canvas.height = 0;
    this.#layers.set(input.id, {
      canvas,
      boundsMin: [minX, minZ],
      boundsSize: [Math.max(MIN_SIDE_M, Math.max(...xs) - minX), Math.max(MIN_SIDE_M, Math.max(...zs) - minZ)],
      opacity: input.opacity,
      visible: input.visible,
      activatedOrder: input.visible ? this.#nextActivation++ : (previous?.activatedOrder ?? -1),
    });
    this.#schedule();
  }

  setVisible(id: string, visible: boolean): void {
    const layer = this.#layers.get(id);
    if (!layer || layer.visible === visible) return;
    layer.visible = visible;
    if (visible) layer.activatedOrder = this.#nextActivation++;
    this.#schedule();
  }

  setOpacity(id: string, opacity: number): void {
    const layer = this.#layers.get(id);
    if (!layer || layer.opacity === opacity) return;
    layer.opacity = opacity;
    this.#schedule();
  }

  getLayerBounds(id: string): ImageryBox | null {
    const layer = this.#layers.get(id);
    return layer ? { boundsMin: [...layer.boundsMin], boundsSize: [...layer.boundsSize] } : null;
  }

  removeLayer(id: string): void {
    const layer = this.#layers.get(id);
    if (!layer) return;
    layer.canvas.width = layer.canvas.height = 0;
    this.#layers.delete(id);
    this.#schedule();
  }

  getUniformData(): ImageryUniformData | null {
    return this.#composite;
  }

  dispose(): void {
    this.#composite?.texture.dispose();
    this.#composite = null;
    for (const layer of this.#layers.values()) layer.canvas.width = layer.canvas.height = 0;
    this.#layers.clear();
    if (this.#canvas) this.#canvas.width = this.#canvas.height = 0;
    this.#canvas = null;
    this.#listener = null;
    this.#host = null;
  }

  // One rebuild per frame however many changes come in it.
  #schedule(): void {
    if (this.#pending) return;
    this.#pending = true;
    const host = this.#host;
    if (!host) return;
    host.requestFrame(() => {
      if (this.#host !== host) return;
      this.#pending = false;
      this.#rebuild();
      this.#listener?.();
    });
  }

  #rebuild(): void {
    const visible = [...this.#layers.values()].filter((l) => l.visible).sort((a, b) => a.activatedOrder - b.activatedOrder);
    const previous = this.#composite;
    this.#composite = null;
    if (visible.length === 0) {
      previous?.texture.dispose();
      return;
    }
    const minX = Math.min(...visible.map((l) => l.boundsMin[0]));
    const minZ = Math.min(...visible.map((l) => l.boundsMin[1]));
    const maxX = Math.max(...visible.map((l) => l.boundsMin[0] + l.boundsSize[0]));
    const maxZ = Math.max(...visible.map((l) => l.boundsMin[1] + l.boundsSize[1]));
    const sizeX = Math.max(MIN_SIDE_M, maxX - minX);
    const sizeZ = Math.max(MIN_SIDE_M, maxZ - minZ);
    const s = this.#longestSide / Math.max(sizeX, sizeZ);
    const width = Math.max(1, Math.round(sizeX * s));
    const height = Math.max(1, Math.round(sizeZ * s));

    this.#canvas ??= makeCanvas(width, height);
    const canvas = this.#canvas;
    if (canvas.width !== width || canvas.height !== height) {
      canvas.width = width;
      canvas.height = height;
    }
    let context: AnyContext;
    try {
      context = context2d(canvas);
    } catch (error) {
      previous?.texture.dispose();
      console.error(error instanceof Error ? error.message : error);
      return;
    }
    context.globalAlpha = 1;
    context.clearRect(0, 0, width, height);
    // The canvas's top row lies at the smallest z, the north edge, as the images' first rows do.
    for (const layer of visible) {
      context.globalAlpha = layer.opacity;
      context.drawImage(
        layer.canvas,
        (layer.boundsMin[0] - minX) * s,
        (layer.boundsMin[1] - minZ) * s,
        layer.boundsSize[0] * s,
        layer.boundsSize[1] * s,
      );
    }
    context.globalAlpha = 1;

    const texture = new THREE.CanvasTexture(canvas as HTMLCanvasElement);
    texture.flipY = false;
    texture.minFilter = THREE.LinearFilter;
    texture.magFilter = THREE.LinearFilter;
    texture.generateMipmaps = false;
    texture.wrapS = THREE.ClampToEdgeWrapping;
    texture.wrapT = THREE.ClampToEdgeWrapping;
    texture.colorSpace = THREE.SRGBColorSpace;
    texture.needsUpdate = true;
    previous?.texture.dispose();
    this.#composite = { texture, boundsMin: [minX, minZ], boundsSize: [sizeX, sizeZ] };
  }
}
