// Whether rendering counts as slow: a sustained condition, never one reading.

export const SLOW_BELOW_FPS = 30;
export const RECOVERED_ABOVE_FPS = 40;
export const SLOW_AFTER_MS = 3000;
export const RECOVERED_AFTER_MS = 5000;

export interface SlowFlag {
  slow: boolean;
  /** When the running slow (or recovery) condition began, or null. */
  since: number | null;
}

export const NOT_SLOW: SlowFlag = { slow: false, since: null };

/** The flag after one reading of the frame rate at time now (ms). */
export function nextSlowFlag(flag: SlowFlag, fps: number, now: number): SlowFlag {
  const holds = flag.slow ? fps > RECOVERED_ABOVE_FPS : fps < SLOW_BELOW_FPS;
  if (!holds) return flag.since === null ? flag : { slow: flag.slow, since: null };
  const since = flag.since ?? now;
  if (now - since >= (flag.slow ? RECOVERED_AFTER_MS : SLOW_AFTER_MS)) return { slow: !flag.slow, since: null };
  return since === flag.since ? flag : { slow: flag.slow, since };
}
