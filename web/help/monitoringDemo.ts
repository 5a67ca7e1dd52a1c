import { normalizeDegrees, type Vehicle, type VehicleState } from '../fleet';

// The monitoring demonstration's three vehicles and their motion, computed from the time
// since the project window opened, over a seabed given by formula.

export interface DemoVehicle {
  name: string;
  type: Vehicle['type'];
  color: string;
}

export const DEMO_VEHICLES: readonly DemoVehicle[] = [
  { name: 'Support vessel', type: 'vessel', color: '#3b82f6' },
  { name: 'ROV Alpha', type: 'rov', color: '#3fb950' },
  { name: 'ROV Bravo', type: 'rov', color: '#a855f7' },
];

export const DEMO_CENTRE = { lat: 43, lon: 3 } as const;

const METRES_PER_DEGREE_LAT = 111_320;
const METRES_PER_DEGREE_LON = METRES_PER_DEGREE_LAT * Math.cos((43 * Math.PI) / 180);
const METRES_PER_SECOND_PER_KNOT = 0.514444;

// Bravo's racetrack: two straights joined by half circles; Alpha's circle takes one lap of it.
const STRAIGHT_M = 340;
const TURN_RADIUS_M = 75;
const HALF_TURN_M = Math.PI * TURN_RADIUS_M;
const LAP_M = 2 * STRAIGHT_M + 2 * HALF_TURN_M;
const ROV_SPEED = 1.5 * METRES_PER_SECOND_PER_KNOT;
const ALPHA_PERIOD_S = LAP_M / ROV_SPEED;
const ALPHA_RADIUS_M = 40;
const VESSEL_RADIUS_M = 15;
const VESSEL_PERIOD_S = 600;

/** The demo seabed's depth in metres, positive down, over its 0.02° square. */
export function demoSeabedDepth(lat: number, lon: number): number {
  const u = (lon - 2.99) / 0.02;
  const v = (lat - 42.99) / 0.02;
  const plane = 121 - 6 * (u - 0.5) + 4 * (v - 0.5);
  const ridge = 7 * Math.exp(-((0.8 * u + 0.6 * v - 0.75) ** 2) / 0.004) * (0.6 + 0.4 * Math.sin(8 * v));
  const mound = 5 * Math.exp(-((u - 0.62) ** 2 + (v - 0.42) ** 2) / 0.003);
  const hollow = 4 * Math.exp(-((u - 0.3) ** 2 + (v - 0.7) ** 2) / 0.01);
  const ripples =
    1.2 * Math.sin(11.3 * u + 2.1) * Math.cos(9.7 * v + 0.7) +
    0.7 * Math.sin(23.1 * u + 17.3 * v) +
    0.35 * Math.sin(41.7 * u - 29.1 * v) +
    0.25 * Math.sin(63 * u + 7 * v);
  return plane - ridge - mound + hollow - ripples;
}

interface Motion {
  east: number;
  north: number;
  heading: number;
  speed: number;
}

const degrees = (radians: number) => (radians * 180) / Math.PI;

function vesselMotion(t: number): Motion {
  const a = (2 * Math.PI * t) / VESSEL_PERIOD_S;
  return {
    east: VESSEL_RADIUS_M * Math.sin(a),
    north: VESSEL_RADIUS_M * Math.cos(a),
    // A support vessel holds station on its heading while it drifts round.
    heading: 200 + 4 * Math.sin((2 * Math.PI * t) / 300),
    speed: (2 * Math.PI * VESSEL_RADIUS_M) / VESSEL_PERIOD_S,
  };
}

function bravoMotion(t: number): Motion {
  const d = (((240 + ROV_SPEED * (t - 300)) % LAP_M) + LAP_M) % LAP_M;
  const speed = ROV_SPEED;
  if (d < STRAIGHT_M) return { east: 240 - d, north: -40, heading: 270, speed };
  if (d < STRAIGHT_M + HALF_TURN_M) {
    const b = (d - STRAIGHT_M) / TURN_RADIUS_M;
    return { east: -100 - TURN_RADIUS_M * Math.sin(b), north: -40 - TURN_RADIUS_M * (1 - Math.cos(b)), heading: 270 - degrees(b), speed };
  }
  if (d < 2 * STRAIGHT_M + HALF_TURN_M) return { east: -100 + (d - STRAIGHT_M - HALF_TURN_M), north: -190, heading: 90, speed };
  const b = (d - 2 * STRAIGHT_M - HALF_TURN_M) / TURN_RADIUS_M;
  return { east: 240 + TURN_RADIUS_M * Math.sin(b), north: -190 + TURN_RADIUS_M * (1 - Math.cos(b)), heading: 90 - degrees(b), speed };
}

function alphaMotion(t: number): Motion {
  const a = 1.5 * Math.PI - (2 * Math.PI * (t - 300)) / ALPHA_PERIOD_S;
  return {
    east: ALPHA_RADIUS_M * Math.sin(a),
    north: ALPHA_RADIUS_M * Math.cos(a),
    heading: degrees(a) - 90,
    speed: (2 * Math.PI * ALPHA_RADIUS_M) / ALPHA_PERIOD_S,
  };
}

/** A demo vehicle's state `elapsedMs` after the project window opened. */
export function demoVehicleState(
  vehicle: Pick<Vehicle, 'id' | 'type' | 'name'>,
  elapsedMs: number,
  nowMs: number = Date.now(),
): VehicleState {
  const t = elapsedMs / 1000;
  const vessel = vehicle.type === 'vessel';
  const bravo = !vessel && vehicle.name.includes('Bravo');
  const motion = vessel ? vesselMotion(t) : bravo ? bravoMotion(t) : alphaMotion(t);
  const lat = DEMO_CENTRE.lat + motion.north / METRES_PER_DEGREE_LAT;
  const lon = DEMO_CENTRE.lon + motion.east / METRES_PER_DEGREE_LON;
  let depth = 0;
  if (bravo) depth = 70 + 25 * Math.exp(-(motion.east ** 2 + motion.north ** 2) / (2 * 100 ** 2));
  else if (!vessel) depth = demoSeabedDepth(lat, lon) - 12 + 0.5 * Math.sin((2 * Math.PI * t) / 240);
  return {
    vehicleId: vehicle.id,
    timestamp: nowMs,
    lat,
    lon,
    depth,
    hasDepth: !vessel,
    headingDeg: normalizeDegrees(motion.heading),
    pitchDeg: vessel ? 0 : 3 * Math.sin(t / 8),
    rollDeg: Math.sin(t / 7) * (vessel ? 2 : 1),
    speedKn: motion.speed / METRES_PER_SECOND_PER_KNOT,
    source: 'demo',
  };
}
