import { timing } from '../pageTiming';

/** Longest a capture keeps the loop paused, should its encoding never answer. */
export const LOOP_HOLD_LIMIT_MS = 3000;

export interface HoldsLoop {
  /** Captures that keep the loop paused. */
  loopHolds: number;
  drawLiveFrame(): void;
  resumeLoop(): void;
}

/** Pauses the loop until the returned function is called (once is enough) or the limit passes. */
export function holdLoop(manager: HoldsLoop, limitMs = LOOP_HOLD_LIMIT_MS): () => void {
  manager.loopHolds += 1;
  let held = true;
  const release = () => {
    if (!held) return;
    held = false;
    timing.clearTimer(timer);
    manager.loopHolds -= 1;
    manager.resumeLoop();
  };
  const timer = timing.setTimer(release, limitMs);
  return release;
}

/**
 * Waits for a capture's encoding with the loop paused: a frame drawn meanwhile would only delay
 * it, and a loop spinning without drawing leaves the page no idle time to encode in. When the
 * captured picture is not the live one (another look, no view offset), the live one is drawn
 * first, so the screen never keeps the capture's.
 */
export async function whileEncoding<T>(manager: HoldsLoop, encoding: Promise<T>, liveDiffers: boolean): Promise<T> {
  if (liveDiffers) {
    try {
      manager.drawLiveFrame();
    } catch {
      // The loop draws the next frame and reports its own failure.
      return encoding;
    }
  }
  const release = holdLoop(manager);
  try {
    return await encoding;
  } finally {
    release();
  }
}
