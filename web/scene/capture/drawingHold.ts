import { timing } from '../pageTiming';

/** Longest a capture keeps the view from drawing, should its encoding never answer. */
export const DRAWING_HOLD_LIMIT_MS = 3000;

export interface HoldsDrawing {
  /** Captures that keep the loop from drawing; its clock and other steps go on. */
  drawingHolds: number;
  drawLiveFrame(): void;
}

/** Keeps the loop from drawing until the returned function is called (once is enough) or the limit passes. */
export function holdDrawing(manager: HoldsDrawing, limitMs = DRAWING_HOLD_LIMIT_MS): () => void {
  manager.drawingHolds += 1;
  let held = true;
  const release = () => {
    if (!held) return;
    held = false;
    timing.clearTimer(timer);
    manager.drawingHolds -= 1;
  };
  const timer = timing.setTimer(release, limitMs);
  return release;
}

/**
 * Waits for a capture's encoding without a loop frame: each one would only delay it. When the
 * captured picture is not the live one (another look, no view offset), the live one is drawn
 * first, so the screen never keeps the capture's.
 */
export async function whileEncoding<T>(manager: HoldsDrawing, encoding: Promise<T>, liveDiffers: boolean): Promise<T> {
  if (liveDiffers) {
    try {
      manager.drawLiveFrame();
    } catch {
      // The loop draws the next frame and reports its own failure.
      return encoding;
    }
  }
  const release = holdDrawing(manager);
  try {
    return await encoding;
  } finally {
    release();
  }
}
