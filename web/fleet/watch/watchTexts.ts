import { ALTITUDE_ALERT_BELOW_M, SAME_DEPTH_WITHIN_M } from './watchFigures';

const two = (n: number): string => String(n).padStart(2, '0');

/** One decimal; a value that would read "-0.0" reads "0.0". */
export const depthText = (metres: number): string => `${Math.abs(metres) < 0.05 ? '0.0' : metres.toFixed(1)} m`;

export const altitudeText = (metres: number): { text: string; alerte: boolean } => ({
  text: `${metres.toFixed(1)} m`,
  alerte: metres < ALTITUDE_ALERT_BELOW_M,
});

/** Rounded then wrapped, so 359.6 reads 000°. */
export const threeDigitDegrees = (deg: number): string => `${String(((Math.round(deg) % 360) + 360) % 360).padStart(3, '0')}°`;

export const watchSpeedText = (knots: number | null): string | null => (knots === null ? null : `${knots.toFixed(1)} kn`);

export const watchDistanceText = (metres: number): string => (metres >= 1000 ? `${(metres / 1000).toFixed(2)} km` : `${Math.round(metres)} m`);

export function timeToGoText(seconds: number): string {
  if (seconds < 59.5) return `in ${Math.max(1, Math.round(seconds))} s`;
  const minutes = Math.round(seconds / 60);
  if (minutes < 60) return `in ${minutes} min`;
  return `in ${Math.floor(minutes / 60)} h ${two(minutes % 60)}`;
}

const clockTime = (ms: number): string => {
  const at = new Date(ms);
  return `${two(at.getHours())}:${two(at.getMinutes())}`;
};

/** A replay has no arrival on the wall clock. */
export const timeToGoTitle = (seconds: number, now: number, replay: boolean): string =>
  replay ? 'At the current speed' : `At the current speed · arrives around ${clockTime(now + seconds * 1000)}`;

/** Whole metres, positive down for both depths. */
export function depthRelationText(watchedDepth: number | null, targetDepth: number): string {
  if (watchedDepth === null) return `target ${Math.round(targetDepth)} m`;
  const below = targetDepth - watchedDepth;
  if (Math.abs(below) <= SAME_DEPTH_WITHIN_M) return 'same depth';
  return below > 0 ? `${Math.round(below)} m below` : `${Math.round(-below)} m above`;
}

export const depthRelationTitle = (targetDepth: number): string => `Destination depth ${Math.round(targetDepth)} m`;
