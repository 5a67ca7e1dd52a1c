/** One navigation state of a vehicle. Every producer (live telemetry, the simulators, replay,
 * the demonstration, a test position) hands this to every consumer; it is never stored. */
export interface VehicleState {
  vehicleId: string;
  /** Ms since the Unix epoch: when the state was produced or received. */
  timestamp: number;
  /** Ms: when the position was last updated, when known. */
  positionTimestamp?: number;
  /** Ms: when the depth was last updated, when known. */
  depthTimestamp?: number;
  /** The sentence's own UTC field, as sent. */
  utcTime?: string;
  lat: number;
  lon: number;
  /** Metres, positive down; 0 while no depth is known. */
  depth: number;
  /** A depth was received at least once. */
  hasDepth: boolean;
  /** Clockwise from true north, in [0, 360). */
  headingDeg: number;
  pitchDeg: number | null;
  rollDeg: number | null;
  speedKn: number | null;
  /** The last merged sentence id for live data, else "manual", "demo", "cockpit" or "replay". */
  source: string;
}
