import * as THREE from 'three';
import type { MeasurementsLayer } from '../measurements/MeasurementsLayer';
import type { CaptureHost } from '../sceneHost';
import { drawCaptionLines } from '../../shell';
import type { CropRect } from './captureGeometry';
import { POI_LAYER } from '../features/pointsOfInterest';
import { drawCaptureLogo } from './captureLogo';
import { encodePng } from './encodePng';
import { drawFrameUpright, renderOffscreen, type OffscreenFrame } from './offscreenFrame';

/** A layer that draws everything at once for a picture (the point markers, which thin out live). */
interface AllForCapture {
  dessinerToutPourCapture(camera: THREE.PerspectiveCamera): void;
}

export const NO_2D_CONTEXT = '2D canvas context unavailable for frame capture.';

/**
 * Renders the scene once outside the loop and copies it, in the same task, into
 * a width × height PNG: the crop of the drawing buffer, or all of it. Off screen, the
 * WebGL canvas keeps the picture it shows (for a look or a framing other than the live one).
 */
export function capturePng(
  manager: CaptureHost,
  width: number,
  height: number,
  crop?: CropRect,
  captionLines: readonly string[] = [],
  offscreen = false,
): Promise<Uint8Array> {
  const { renderer, camera, scene, layers } = manager;
  const output = document.createElement('canvas');
  output.width = width;
  output.height = height;
  const ctx = output.getContext('2d');
  const staging = offscreen ? document.createElement('canvas').getContext('2d') : null;
  if (!ctx || (offscreen && !staging)) return Promise.reject(new Error(NO_2D_CONTEXT));

  const size = renderer.getSize(new THREE.Vector2());
  const ratio = renderer.getPixelRatio();
  const libre = crop
    ? { x0: crop.x / ratio, y0: crop.y / ratio, x1: (crop.x + crop.width) / ratio, y1: (crop.y + crop.height) / ratio }
    : { x0: 0, y0: 0, x1: size.x, y1: size.y };

  let frame: OffscreenFrame | null = null;
  // Centred on the camera axis, not on the area the panels leave free.
  const offset = camera.view?.enabled ? { ...camera.view } : null;
  if (offset) {
    camera.clearViewOffset();
    camera.updateProjectionMatrix();
  }
  try {
    const measurements = layers.get<MeasurementsLayer>('measurements')?.measurementRenderer;
    if (measurements?.hasLabels()) {
      measurements.layout({ camera, largeur: size.x, hauteur: size.y, ratio, libre, exclusions: null });
    }
    layers.get<AllForCapture>(POI_LAYER)?.dessinerToutPourCapture(camera);
    if (staging) frame = renderOffscreen(renderer, scene, camera, staging);
    else renderer.render(scene, camera);
  } finally {
    if (offset) {
      camera.setViewOffset(offset.fullWidth, offset.fullHeight, offset.offsetX, offset.offsetY, offset.width, offset.height);
      camera.updateProjectionMatrix();
    }
  }

  // Copied before this task ends, while the drawing buffer still holds the frame.
  const source = renderer.domElement;
  const from = crop ?? { x: 0, y: 0, width: source.width, height: source.height };
  if (frame) drawFrameUpright(ctx, frame, from, width, height);
  else ctx.drawImage(source, from.x, from.y, from.width, from.height, 0, 0, width, height);
  if (captionLines.length > 0) {
    drawCaptionLines(ctx, height, captionLines);
    drawCaptureLogo(ctx, width, height);
  }
  return encodePng(output);
}
