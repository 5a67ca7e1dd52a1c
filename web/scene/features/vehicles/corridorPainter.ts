export const CORRIDOR_STEP_M = 3;
export const CORRIDOR_LIFT_M = 0.5;
export const DEFAULT_HALF_ANGLE_DEG = 60;

/** Half width of the corridor a camera sees at altitude a: at least 1 m, at most 400 m. */
export const corridorHalfWidth = (altitude: number, halfAngleDeg: number): number =>
  Math.min(Math.max(altitude * Math.tan((halfAngleDeg * Math.PI) / 180), 1), 400);

export interface CorridorSegment {
  left: { x: number; y: number; z: number };
  right: { x: number; y: number; z: number };
}

/**
 * Decides where a corridor gets its next cross segment: one every 3 m of
 * track, across the heading, each end on the seabed under it.
 */
export class CorridorPainter {
  #last: { x: number; z: number } | null = null;

  reset(): void {
    this.#last = null;
  }

  next(
    vehicle: { x: number; z: number; headingDeg: number },
    altitude: number,
    seabed: number,
    halfAngleDeg: number,
    probe: (x: number, z: number) => number | null,
  ): CorridorSegment | null {
    const { x, z } = vehicle;
    if (this.#last && Math.hypot(x - this.#last.x, z - this.#last.z) < CORRIDOR_STEP_M) return null;
    const w = corridorHalfWidth(altitude, halfAngleDeg);
    const t = (vehicle.headingDeg * Math.PI) / 180;
    const end = (ex: number, ez: number) => ({ x: ex, y: (probe(ex, ez) ?? seabed) + CORRIDOR_LIFT_M, z: ez });
    this.#last = { x, z };
    return { left: end(x - w * Math.cos(t), z - w * Math.sin(t)), right: end(x + w * Math.cos(t), z + w * Math.sin(t)) };
  }
}
