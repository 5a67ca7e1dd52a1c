export type MeasurementType = 'distance' | 'path' | 'area' | 'slope' | 'localSlope' | 'profile';

export const MEASUREMENT_TYPES: readonly MeasurementType[] = ['distance', 'path', 'area', 'slope', 'localSlope', 'profile'];

export interface MeasurementPoint {
  lat: number;
  lon: number;
  elevation: number;
  localX: number;
  localZ: number;
}

export interface DistanceResult {
  horizontalMeters: number;
  distance3dMeters: number;
  depthDifferenceMeters: number;
  deeperPoint: 'A' | 'B' | null;
  bearingDegrees: number;
}

export interface PathResult {
  totalHorizontalMeters: number;
  totalDistance3dMeters: number;
  segments: { horizontalMeters: number; distance3dMeters: number }[];
}

export interface AreaResult {
  areaSquareMeters: number;
  perimeterMeters: number;
  terrainSurfaceAreaSquareMeters: number | null;
}

export interface SlopeResult {
  horizontalMeters: number;
  elevationDifferenceMeters: number;
  slopeDegrees: number;
  /** Infinite for a vertical pair; stored JSON holds null then. */
  gradePercent: number | null;
  bearingDegrees: number;
}

export interface LocalSlopeResult {
  elevationMeters: number;
  slopeDegrees: number;
  aspectDegrees: number | null;
  resolutionMeters: number;
}

export interface ProfileSample {
  distanceMeters: number;
  elevationMeters: number | null;
  localX: number;
  localZ: number;
}

export interface ProfileResult {
  lengthMeters: number;
  startElevationMeters: number;
  endElevationMeters: number;
  minElevationMeters: number;
  maxElevationMeters: number;
  maxSlopeDegrees: number;
  averageSlopeDegrees: number;
  samples: ProfileSample[];
}

export interface MeasurementResults {
  distance: DistanceResult;
  path: PathResult;
  area: AreaResult;
  slope: SlopeResult;
  localSlope: LocalSlopeResult;
  profile: ProfileResult;
}

interface MeasurementOf<T extends MeasurementType> {
  id: string;
  type: T;
  points: MeasurementPoint[];
  result: MeasurementResults[T];
  layerId: string;
  visible: boolean;
  createdAt: string;
}

export type Measurement = { [T in MeasurementType]: MeasurementOf<T> }[MeasurementType];

export const MEASUREMENT_TYPE_LABELS: Readonly<Record<MeasurementType, string>> = {
  distance: 'Distance',
  path: 'Path',
  area: 'Area',
  slope: 'Slope',
  localSlope: 'Local slope',
  profile: 'Profile',
};

export const MEASUREMENT_DESCRIPTIONS: Readonly<Record<MeasurementType, string>> = {
  distance: 'Straight line between two points',
  path: 'Along several points — double-click to finish',
  area: 'Enclosed area and perimeter',
  slope: 'Slope between two points',
  localSlope: 'Slope under one point',
  profile: 'Depth profile along a line',
};

export const MEASUREMENT_SHORT_DESCRIPTIONS: Readonly<Record<MeasurementType, string>> = {
  distance: 'Straight line between two points',
  path: 'Along several points',
  area: 'Enclosed area and perimeter',
  slope: 'Between two points',
  localSlope: 'Under one point',
  profile: 'Depth along a line',
};

export const MEASUREMENT_ICONS: Readonly<Record<MeasurementType, string>> = {
  distance: 'regle',
  path: 'vecteur',
  area: 'aire',
  slope: 'pente',
  localSlope: 'pente-locale',
  profile: 'profil',
};

export const isMeasurementType = (value: unknown): value is MeasurementType => MEASUREMENT_TYPES.includes(value as MeasurementType);
