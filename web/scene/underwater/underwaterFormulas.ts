// The numbers of the realistic view: how far one sees, how much daylight is
// left, how muddy the water is near the bottom and how bright the lamps are.

export interface UnderwaterSettings {
  /** Visibility in metres. */
  visibilite: number;
  coneDeg: number;
  puissance: number;
  nuit: boolean;
  turbiditeFond: boolean;
}

export const DEFAULT_UNDERWATER: Readonly<UnderwaterSettings> = Object.freeze({
  visibilite: 55,
  coneDeg: 35,
  puissance: 0.8,
  nuit: false,
  turbiditeFond: false,
});

const DEG = Math.PI / 180;
/** ln(50): the plain exponential fog leaves 2 % of the colour at the visibility distance. */
const FOG_REACH = 3.912;
const DAYLIGHT_DEPTH_M = 45;
const TURBID_ALTITUDE_M = 3;

/** Density of the squared-exponential fog for a visibility and a clarity. */
export function fogDensity(visibility: number, clarity: number): number {
  return FOG_REACH / Math.max(visibility * clarity, 1);
}

/** Daylight left at a depth: none at night. */
export function daylightTarget(depth: number, night: boolean): number {
  return night ? 0 : Math.exp(-depth / DAYLIGHT_DEPTH_M);
}

/** Clarity near the seabed with bottom turbidity on; 1 otherwise or without an altitude. */
export function clarityTarget(altitude: number | null, turbidBottom: boolean): number {
  if (!turbidBottom || altitude === null) return 1;
  return 0.3 + 0.7 * (1 - Math.exp(-Math.max(altitude, 0) / TURBID_ALTITUDE_M));
}

/** Lamp intensity that keeps a 35° cone's total output whatever the cone. */
export function lampIntensity(power: number, coneDeg: number): number {
  return (110 * power * (1 - Math.cos(35 * DEG))) / Math.max(1 - Math.cos(coneDeg * DEG), 0.001);
}

/** Sky light of the hemisphere: a little at night, more with daylight and with clear water. */
export function hemisphereIntensity(daylight: number, visibility: number): number {
  const e = Math.min(Math.max((visibility - 55) / 345, 0), 1);
  return 0.05 + 0.55 * daylight + 0.9 * Math.pow(e, 1.2);
}

/** Share of the way to a target covered in dt seconds with time constant tau. */
export function approach(dt: number, tau: number): number {
  return 1 - Math.exp(-dt / tau);
}
