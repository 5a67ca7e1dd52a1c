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
 * Waits for a capture's encoding without the loop drawing meanwhile: a frame drawn then would
 * only delay the bytes, and the screen still shows the live picture (a capture in another look
 * or framing renders off screen).
 */
export async function whileEncoding<T>(manager: HoldsDrawing, encoding: Promise<T>): Promise<T> {
  const release = holdDrawing(manager);
  try {
    return await encoding;
  } finally {
    release();
  }
}
