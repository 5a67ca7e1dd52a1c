import type { ModelInstance } from './types';

/** How far a released move may land from the expected height and still count as "where it was". */
export const PLACEMENT_TOLERANCE_M = 0.05;

export type PlacementFields = Pick<
  ModelInstance,
  'latitude' | 'longitude' | 'elevation' | 'terrainElevation' | 'verticalMode' | 'verticalOffset'
>;

/** The placement a released move handle leaves: e is the dragged elevation, seabed the one under it. */
export function placementAfterMove(
  instance: Pick<ModelInstance, 'verticalMode' | 'verticalOffset'>,
  at: { lat: number; lon: number },
  elevation: number,
  seabed: number | null,
): PlacementFields {
  const base = { latitude: at.lat, longitude: at.lon, terrainElevation: seabed };
  if (instance.verticalMode === 'absolute' || seabed === null) {
    const verticalOffset = instance.verticalMode === 'offset' ? instance.verticalOffset : 0;
    return { ...base, verticalMode: instance.verticalMode, verticalOffset, elevation };
  }
  const expected = instance.verticalMode === 'offset' ? seabed + instance.verticalOffset : seabed;
  if (Math.abs(elevation - expected) > PLACEMENT_TOLERANCE_M) {
    return { ...base, verticalMode: 'offset', verticalOffset: elevation - seabed, elevation };
  }
  return { ...base, verticalMode: instance.verticalMode, verticalOffset: instance.verticalMode === 'offset' ? instance.verticalOffset : 0, elevation: expected };
}
