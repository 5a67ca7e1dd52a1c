import type { VehicleState } from './vehicleState';

export const STALE_AFTER_MS = 2000;
export const NO_FIX_AFTER_MS = 5000;

export const NO_DEPTH_TEXT = 'No depth sentence (DPT or PVLM)';

/** How old the state's position is at `now`; a replayed state is always current. */
export function positionAgeMs(state: VehicleState, now: number): number {
  if (state.source === 'replay') return 0;
  return Math.max(0, now - (state.positionTimestamp ?? state.timestamp));
}

export const isPositionStale = (ageMs: number): boolean => ageMs > STALE_AFTER_MS;
export const isNoFix = (ageMs: number): boolean => ageMs > NO_FIX_AFTER_MS;

const wholeNumber = new Intl.NumberFormat('en-US', { maximumFractionDigits: 0 });

export function formatAge(ms: number): string {
  const s = Math.round(ms / 1000);
  if (s < 60) return `${s} s`;
  if (s < 3600) return `${Math.floor(s / 60)} min`;
  if (s < 86400) return `${Math.floor(s / 3600)} h`;
  return `${wholeNumber.format(Math.floor(s / 86400))} d`;
}

export const noFixText = (ageMs: number): string => `No fix · ${formatAge(ageMs)}`;

/** The fix line under a vehicle: null while the position is fresh. */
export function fixLineText(ageMs: number): string | null {
  if (isNoFix(ageMs)) return noFixText(ageMs);
  if (isPositionStale(ageMs)) return `Last fix ${Math.round(ageMs / 1000)} s ago`;
  return null;
}

const SOURCE_LABELS = new Map([
  ['demo', 'Demo'],
  ['cockpit', 'Sim'],
  ['replay', 'Replay'],
  ['manual', 'Test'],
]);

export function fixSourceLabel(source: string): string {
  return SOURCE_LABELS.get(source) ?? 'Live';
}
