import type { Poi, VerticalMode } from './poiRecord';

/** What the vertical placement touches: points and placed models alike. */
export interface VerticalPlacement {
  elevation: number;
  terrainElevation: number | null;
  verticalMode: VerticalMode;
  verticalOffset: number;
  updatedAt: string;
}

const now = () => new Date().toISOString();

export const poiDepth = (poi: Pick<Poi, 'elevation'>): number => -poi.elevation;

export const poiHeightAboveSeabed = (poi: Pick<Poi, 'elevation' | 'terrainElevation'>): number | null =>
  poi.terrainElevation === null ? null : poi.elevation - poi.terrainElevation;

export const poiTime = (poi: Pick<Poi, 'recordedAt' | 'createdAt'>): string => poi.recordedAt ?? poi.createdAt;

export function poiDisplayColor(poi: Pick<Poi, 'typeId' | 'color'>, typesById: ReadonlyMap<string, { color: string }>): string {
  const type = poi.typeId === null ? undefined : typesById.get(poi.typeId);
  return type?.color ?? poi.color;
}

export function setPoiOnTerrain<T extends VerticalPlacement>(record: T, seabed: number): T {
  return { ...record, verticalMode: 'terrain', verticalOffset: 0, elevation: seabed, terrainElevation: seabed, updatedAt: now() };
}

export function setPoiOffset<T extends VerticalPlacement>(record: T, offset: number, seabed: number): T {
  return { ...record, verticalMode: 'offset', verticalOffset: offset, elevation: seabed + offset, terrainElevation: seabed, updatedAt: now() };
}

export function setPoiAbsoluteDepth<T extends VerticalPlacement>(record: T, depth: number): T {
  return { ...record, verticalMode: 'absolute', verticalOffset: 0, elevation: -depth, updatedAt: now() };
}
