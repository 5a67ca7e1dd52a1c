import type { GeoBounds } from '../elevationGrid';

/** The context surface as the scene takes it: every grid node, only the triangle list leaves cells out. */
export interface GebcoContextMesh {
  positions: Float32Array;
  elevations: Float32Array;
  edgeFade: Float32Array;
  indices: Uint32Array;
  triangleCount: number;
}

/** The survey's lon/lat box; bounds are inclusive. */
export type SurveyFootprint = GeoBounds;

export type GebcoColorMode = 'solid' | 'elevation';

/** What the panel asks of the scene; the scene manager provides these. */
export interface GebcoContextScene {
  setGebcoReferenceLayer(layerId: string | null): void;
  setGebcoContextMesh(mesh: GebcoContextMesh, range: { min: number; max: number }): void;
  setGebcoColorMode(mode: GebcoColorMode): void;
  setGebcoOpacity(opacity: number): void;
  setGebcoContextVisible(visible: boolean): void;
}
