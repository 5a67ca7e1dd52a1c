/** One camera footprint as it is recorded, stored and painted. */
export interface CoverageFootprint {
  seq: number;
  /** Wall clock of the sample, ms since the epoch. */
  timestampMs: number;
  /** Four points [x, y, z] in the scene frame of the project's first terrain. */
  corners: [number, number, number][];
  /** Taken soon enough after the previous footprint of the vehicle for the area between to count as seen. */
  connectedToPrev: boolean;
}
