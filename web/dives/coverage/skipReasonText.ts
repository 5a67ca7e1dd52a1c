import type { CoverageSkipReason } from './CoverageRecorder';

export const SKIP_REASON_TEXTS: Readonly<Record<CoverageSkipReason, string>> = {
  'no-state': 'waiting on navigation data',
  'invalid-nav': 'navigation is stale or disconnected',
  'no-projector': 'no terrain loaded yet',
  'no-camera-config': 'the camera is not enabled',
  'no-footprint': "the camera's view does not reach the seabed here (outside the loaded survey, or pointing away from it)",
  'footprint-too-large': 'the camera is too far from the seabed (view wider than 500 m)',
};

/** "3 footprints recorded this time. Not currently painting: …." */
export function recordingLineText(emittedCount: number, reason: CoverageSkipReason | null): string {
  const count = `${emittedCount} ${emittedCount === 1 ? 'footprint' : 'footprints'} recorded this time`;
  return reason === null ? `${count}.` : `${count}. Not currently painting: ${SKIP_REASON_TEXTS[reason]}.`;
}
