// The page's clock, animation frames, idle callbacks, timers and media queries,
// in one object so tests can drive the scene frame by frame.
export interface PageTiming {
  now(): number;
  requestFrame(run: (time: number) => void): number;
  cancelFrame(id: number): void;
  /** An idle callback with a time-out, or a zero-delay timer where idle callbacks do not exist. */
  whenIdle(run: () => void, timeoutMs: number): void;
  setTimer(run: () => void, ms: number): unknown;
  clearTimer(timer: unknown): void;
  matchMedia(query: string): MediaQueryList | null;
  devicePixelRatio(): number;
}

function pageDefaults(): PageTiming {
  return {
    now: () => performance.now(),
    requestFrame: (run) => requestAnimationFrame(run),
    cancelFrame: (id) => cancelAnimationFrame(id),
    whenIdle(run, timeoutMs) {
      // WebKitGTK has no requestIdleCallback.
      if (typeof globalThis.requestIdleCallback === 'function') {
        globalThis.requestIdleCallback(() => run(), { timeout: timeoutMs });
      } else {
        setTimeout(run, 0);
      }
    },
    setTimer: (run, ms) => setTimeout(run, ms),
    clearTimer: (timer) => clearTimeout(timer as ReturnType<typeof setTimeout>),
    matchMedia: (query) => (typeof globalThis.matchMedia === 'function' ? globalThis.matchMedia(query) : null),
    devicePixelRatio: () => globalThis.devicePixelRatio || 1,
  };
}

export const timing: PageTiming = pageDefaults();

/** Replaces some of the timing functions; the returned function puts the page's back. */
export function replaceTiming(parts: Partial<PageTiming>): () => void {
  const before = { ...timing };
  Object.assign(timing, parts);
  return () => {
    Object.assign(timing, before);
  };
}
