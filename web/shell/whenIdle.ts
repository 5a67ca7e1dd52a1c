// WebKitGTK has no idle callbacks; there a short timer stands in, after the current work.
const FALLBACK_DELAY_MS = 200;

/** Runs `work` once the page is idle, or after `timeoutMs` at the latest; the returned function cancels it. */
export function whenIdle(work: () => void, timeoutMs?: number): () => void {
  if (typeof globalThis.requestIdleCallback === 'function') {
    const id = globalThis.requestIdleCallback(() => work(), timeoutMs === undefined ? undefined : { timeout: timeoutMs });
    return () => globalThis.cancelIdleCallback(id);
  }
  const timer = setTimeout(work, Math.min(FALLBACK_DELAY_MS, timeoutMs ?? FALLBACK_DELAY_MS));
  return () => clearTimeout(timer);
}
