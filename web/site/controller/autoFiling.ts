import type { CaptureKind } from './types';

export const CAPTURE_TICK_MS = 500;
export const CAPTURE_QUIET_MS = 3000;
export const CAPTURE_MAX_MS = 10 * 60 * 1000;

/** New items of one kind, filed into a folder while an add action of that kind runs. */
export interface AutoFilingCapture {
  folderId: string;
  kind: CaptureKind;
  since: number;
  seen: Set<string>;
  lastArrival: number | null;
  activeSeen: boolean;
  activeEnd: number | null;
  /** Files without a notice or undo step (a duplicate's copy). */
  silent: boolean;
}

export function startCapture(folderId: string, kind: CaptureKind, ids: Iterable<string>, now: number, silent = false): AutoFilingCapture {
  return { folderId, kind, since: now, seen: new Set(ids), lastArrival: null, activeSeen: false, activeEnd: null, silent };
}

export interface TickResult {
  arrivals: string[];
  ended: boolean;
}

/** One look at the kind's ids and its add action; updates the capture in place. */
export function tickCapture(capture: AutoFilingCapture, ids: Iterable<string>, active: boolean, now: number): TickResult {
  const arrivals: string[] = [];
  for (const id of ids) {
    if (!capture.seen.has(id)) {
      capture.seen.add(id);
      arrivals.push(id);
    }
  }
  if (arrivals.length > 0) capture.lastArrival = now;
  if (active) {
    capture.activeSeen = true;
    capture.activeEnd = null;
  } else if (capture.activeSeen && capture.activeEnd === null) {
    capture.activeEnd = now;
  }
  return { arrivals, ended: captureEnded(capture, active, now) };
}

function captureEnded(c: AutoFilingCapture, active: boolean, now: number): boolean {
  if (now - (c.lastArrival ?? c.since) >= CAPTURE_MAX_MS) return true;
  if (active) return false;
  if (c.lastArrival !== null) return now - Math.max(c.lastArrival, c.activeEnd ?? 0) >= CAPTURE_QUIET_MS;
  if (c.activeSeen) return c.activeEnd !== null && now - c.activeEnd >= CAPTURE_QUIET_MS;
  return now - c.since >= CAPTURE_QUIET_MS;
}

const CAPTURE_KINDS: Record<string, CaptureKind> = {
  poi: 'poi',
  mesure: 'measurement',
  terrain: 'terrain',
  imagery: 'imagery',
  vector: 'vector',
  model: 'model',
  ctd: 'ctd',
};

export const captureKindOf = (addKey: string): CaptureKind | null => CAPTURE_KINDS[addKey] ?? null;
