import { timing } from '../pageTiming';

/** Longest a capture keeps the view from drawing, should its encoding never answer. */
export const DRAWING_HOLD_LIMIT_MS = 3000;

export interface HoldsDrawing {
  /** Captures that keep the loop from drawing; its clock and other steps go on. */
  drawingHolds: number;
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
 * Waits for a capture's encoding. When the captured picture is the live one, the loop does not
 * draw meanwhile: a frame drawn then would only delay the bytes. Otherwise (another look, no
 * view offset) the loop's next frame must put the live picture back on screen.
 */
export async function whileEncoding<T>(manager: HoldsDrawing, encoding: Promise<T>, liveDiffers: boolean): Promise<T> {
  if (liveDiffers) return encoding;
  const release = holdDrawing(manager);
  try {
    return await encoding;
  } finally {
    release();
  }
}
