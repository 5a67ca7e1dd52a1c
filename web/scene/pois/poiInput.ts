import type { PlacedFrame } from '../sceneHost';

/** A point as the markers' feed sends it. */
export interface PoiInput {
  id: string;
  latitude: number;
  longitude: number;
  elevation: number;
  /** The seabed under the point, null when unknown. */
  terrainElevation: number | null;
  /** The display colour, "#rrggbb". */
  color: string;
  visible: boolean;
  name: string;
  review: boolean;
  dismissed: boolean;
}

export interface PoiEntry {
  poi: PoiInput;
  layerId: string;
}

export type PoiFrameOf = (layerId: string) => PlacedFrame | null | undefined;
