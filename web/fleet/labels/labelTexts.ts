import { isNoFix, NO_DEPTH_TEXT, noFixText } from '../fixAge';
import { headingText } from '../panels/panelTexts';
import type { VehicleState } from '../vehicleState';
import type { VehicleType } from '../vehicles/vehicleTypes';

export interface LabelDetail {
  /** Not shown for a vessel. */
  depth: { text: string; title?: string } | null;
  heading: string;
  speed: string;
  attitude: string | null;
}

const angle = (deg: number | null): string => (deg === null || !Number.isFinite(deg) ? '—' : `${Math.round(deg)}°`);

/** The lines under the hovered label. */
export function labelDetail(state: VehicleState, type: VehicleType): LabelDetail {
  const vessel = type === 'vessel';
  const depth = vessel ? null : state.hasDepth ? { text: `${state.depth.toFixed(1)} m` } : { text: '—', title: NO_DEPTH_TEXT };
  const attitudeKnown = state.pitchDeg !== null || state.rollDeg !== null;
  return {
    depth,
    heading: headingText(state.headingDeg),
    speed: state.speedKn === null ? '— kn' : `${state.speedKn.toFixed(1)} kn`,
    attitude: !vessel || attitudeKnown ? `Pitch ${angle(state.pitchDeg)} · Roll ${angle(state.rollDeg)}` : null,
  };
}

/** The line under a name whose position has gone old. */
export const lostLine = (ageMs: number): string | null => (isNoFix(ageMs) ? noFixText(ageMs) : null);
