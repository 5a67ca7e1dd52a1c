import type { CaptureHost } from '../sceneHost';
import { timing } from '../pageTiming';
import { fullFrameCrop, thumbnailSize } from './captureGeometry';
import { capturePng } from './capturePng';
import { whileEncoding } from './drawingHold';
import { applyThumbnailLook } from './thumbnailLook';

export const THUMBNAIL_CLOSED = 'The 3D view was closed before its thumbnail could be taken.';
export const FRAME_CLOSED = 'The 3D view was closed before this frame could be captured.';

const WARM_UP_ATTEMPTS = 3;
const WARM_UP_CHECKS = 10;
const IDLE_TIMEOUT_MS = 2000;

function warmUpBusy(manager: CaptureHost): boolean {
  return manager.warmUp.prechauffage !== null || manager.warmUp.prechauffageDemande;
}

/** Waits for shader warm-up to end and the page to be idle; gives up after three attempts. */
async function waitForWarmScene(manager: CaptureHost): Promise<void> {
  for (let attempt = 0; attempt < WARM_UP_ATTEMPTS; attempt++) {
    for (let check = 0; check < WARM_UP_CHECKS && warmUpBusy(manager); check++) {
      const pass = manager.warmUp.prechauffage;
      if (pass) await pass.catch(() => {});
      else await Promise.resolve();
    }
    await new Promise<void>((resolve) => timing.whenIdle(resolve, IDLE_TIMEOUT_MS));
    if (!warmUpBusy(manager)) return;
  }
}

export async function captureThumbnail(manager: CaptureHost, maxWidth: number): Promise<Uint8Array> {
  await waitForWarmScene(manager);
  // A stopped loop means a closed view or a lost context: either would give a black image.
  if (manager.disposed) throw new Error(THUMBNAIL_CLOSED);
  return takeThumbnail(manager, maxWidth);
}

/** The thumbnail once the scene is warm. */
export function takeThumbnail(manager: CaptureHost, maxWidth: number): Promise<Uint8Array> {
  const canvas = manager.renderer.domElement;
  const size = thumbnailSize(canvas.width, canvas.height, maxWidth);
  const restore = applyThumbnailLook(manager);
  let capture: Promise<Uint8Array>;
  try {
    // Off screen: the canvas keeps the live look through the encoding.
    capture = capturePng(manager, size.width, size.height, undefined, [], true);
  } finally {
    // Before the next frame, while only the encoding is still to come.
    restore();
  }
  return whileEncoding(manager, capture);
}

export async function captureFullFrame(manager: CaptureHost, captionLines: readonly string[]): Promise<Uint8Array> {
  if (manager.disposed) throw new Error(FRAME_CLOSED);
  const canvas = manager.renderer.domElement;
  const crop = fullFrameCrop(canvas.width, canvas.height);
  // The capture is centred on the camera axis: with a view offset the live picture differs.
  const offset = manager.camera.view?.enabled === true;
  return whileEncoding(manager, capturePng(manager, crop.width, crop.height, crop, captionLines, offset));
}
