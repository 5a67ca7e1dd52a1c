export type RouteShape = 'circle' | 'ellipse' | 'lawnmower';

/** Scene metres: x east, z south. */
export interface RouteSettings {
  shape: RouteShape;
  centerX: number;
  centerZ: number;
  radiusX: number;
  radiusZ: number;
  /** At least 8 are used. */
  pointCount: number;
  /** At least 1 m is used. */
  laneSpacing: number;
}

export type DepthMode =
  | { kind: 'constant-depth'; depthMeters: number }
  | { kind: 'terrain-following'; altitudeAboveSeabedMeters: number; fallbackDepthMeters: number };

export interface SimulatorConfig {
  route: RouteSettings;
  depthMode: DepthMode;
  speedMetersPerSecond: number;
  sendRateHz: number;
  targetHost: string;
  targetPort: number;
}
