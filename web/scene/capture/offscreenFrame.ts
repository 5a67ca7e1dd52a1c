import * as THREE from 'three';
import type { SceneRendererEngine } from '../webglRenderer';

/** A frame drawn away from the screen, its rows bottom-up as WebGL reads them. */
export interface OffscreenFrame {
  canvas: HTMLCanvasElement;
  width: number;
  height: number;
}

type Engine = Pick<SceneRendererEngine, 'getContext' | 'getDrawingBufferSize' | 'setRenderTarget' | 'getRenderTarget' | 'readRenderTargetPixels' | 'render'>;

function frameTarget(width: number, height: number, antialias: boolean): THREE.WebGLRenderTarget {
  const target = new THREE.WebGLRenderTarget(width, height, {
    samples: antialias ? 4 : 0,
    colorSpace: THREE.SRGBColorSpace,
    depthBuffer: true,
  });
  // Drawn as for the screen (its output colour space and tone mapping), so the programs the
  // view compiled serve here too, and stored as plain bytes like the canvas.
  (target as { isXRRenderTarget?: boolean }).isXRRenderTarget = true;
  target.texture.internalFormat = 'RGBA8';
  return target;
}

/**
 * Renders the scene at the drawing buffer's size into a target of its own and reads it back into
 * the staging canvas, so the WebGL canvas keeps showing the live picture. Throws what the render
 * throws; the target is freed and the canvas made current again either way.
 */
export function renderOffscreen(renderer: Engine, scene: THREE.Scene, camera: THREE.Camera, staging: CanvasRenderingContext2D): OffscreenFrame {
  const size = renderer.getDrawingBufferSize(new THREE.Vector2());
  const attributes = renderer.getContext().getContextAttributes();
  staging.canvas.width = size.x;
  staging.canvas.height = size.y;
  const image = staging.createImageData(size.x, size.y);
  const target = frameTarget(size.x, size.y, attributes?.antialias !== false);
  const previous = renderer.getRenderTarget();
  try {
    renderer.setRenderTarget(target);
    renderer.render(scene, camera);
    renderer.readRenderTargetPixels(target, 0, 0, size.x, size.y, image.data);
  } finally {
    renderer.setRenderTarget(previous);
    target.dispose();
  }
  matchCanvasAlpha(image.data, attributes?.alpha !== false, attributes?.premultipliedAlpha !== false);
  staging.putImageData(image, 0, 0);
  return { canvas: staging.canvas, width: size.x, height: size.y };
}

/**
 * Gives the read pixels the alpha a copy of the canvas would have: none on an opaque canvas, and
 * straight colours where the canvas holds premultiplied ones (a 2D canvas takes its pixels straight).
 */
export function matchCanvasAlpha(pixels: Uint8ClampedArray, alpha: boolean, premultiplied: boolean): void {
  for (let i = 3; i < pixels.length; i += 4) {
    const a = pixels[i];
    if (a === 255) continue;
    if (!alpha) pixels[i] = 255;
    else if (premultiplied && a > 0) {
      // Clamped on assignment, should a shader have written more colour than alpha.
      pixels[i - 3] = (pixels[i - 3] * 255) / a;
      pixels[i - 2] = (pixels[i - 2] * 255) / a;
      pixels[i - 1] = (pixels[i - 1] * 255) / a;
    }
  }
}

/** Copies the from rectangle (top-down, drawing-buffer pixels) of a bottom-up frame into width × height. */
export function drawFrameUpright(
  ctx: CanvasRenderingContext2D,
  frame: OffscreenFrame,
  from: { x: number; y: number; width: number; height: number },
  width: number,
  height: number,
): void {
  ctx.save();
  ctx.setTransform(1, 0, 0, -1, 0, height);
  ctx.drawImage(frame.canvas, from.x, frame.height - from.y - from.height, from.width, from.height, 0, 0, width, height);
  ctx.restore();
}
