import type { VehicleState } from '../vehicleState';
import { altitudeText, depthText, headingText, positionText, speedText, attitudeText } from './panelTexts';

export interface SeabedProjector {
  toSceneLocal(lon: number, lat: number, elevation: number): readonly [number, number, number] | number[];
}

/** The seabed height at a scene point, null where there is none. */
export type SeabedAt = (x: number, z: number) => number | null;

/** Height above the seabed under the vehicle; 'n/a' without terrain, projector or seabed there. */
export function altitudeOf(state: VehicleState, projector: SeabedProjector | null, seabedAt: SeabedAt | null): number | 'n/a' | null {
  if (!state.hasDepth) return null;
  if (!projector || !seabedAt) return 'n/a';
  const [x, y, z] = projector.toSceneLocal(state.lon, state.lat, -state.depth);
  const seabed = seabedAt(x, z);
  return seabed === null || !Number.isFinite(seabed) ? 'n/a' : y - seabed;
}

export interface InstrumentTexts {
  depth: string;
  altitude: string;
  heading: string;
  speed: string;
  /** The title of Depth and Altitude when no depth was received. */
  noDepth: boolean;
  position: string;
  attitude: string;
}

export const WAITING_FOR_FIX = 'Waiting for the first fix.';

export function instrumentTexts(state: VehicleState | null, projector: SeabedProjector | null, seabedAt: SeabedAt | null): InstrumentTexts {
  if (!state) {
    return { depth: depthText(null), altitude: altitudeText(null), heading: headingText(null), speed: speedText(null), noDepth: false, position: WAITING_FOR_FIX, attitude: '' };
  }
  return {
    depth: depthText(state.hasDepth ? state.depth : null),
    altitude: altitudeText(altitudeOf(state, projector, seabedAt)),
    heading: headingText(state.headingDeg),
    speed: speedText(state.speedKn),
    noDepth: !state.hasDepth,
    position: Number.isFinite(state.lat) && Number.isFinite(state.lon) ? positionText(state.lat, state.lon) : WAITING_FOR_FIX,
    attitude: attitudeText(state.pitchDeg, state.rollDeg),
  };
}
