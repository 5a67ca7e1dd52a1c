import type { EnuProjector } from '../../geo';

export type VectorGeometryKind = 'point' | 'polyline' | 'polygon';

/** A vector layer as the scene is handed it: point lists lifted over the seabed, scene heights. */
export interface VectorLayerInput {
  readonly id: string;
  readonly geometryType: VectorGeometryKind;
  readonly parts: readonly {
    readonly featureIndex: number;
    readonly points: readonly { readonly lon: number; readonly lat: number; readonly elevation: number }[];
  }[];
  readonly color: string;
  readonly opacity: number;
  readonly visible: boolean;
}

export interface VectorPick {
  layerId: string;
  featureIndex: number;
}

/** What the scene calls on the vector layers' drawing. */
export interface VectorLayerDrawing {
  setLayer(input: VectorLayerInput, projector: EnuProjector, exaggeration: number): void;
  rebuildForExaggeration(vectorId: string, projector: EnuProjector, exaggeration: number): void;
  removeLayer(vectorId: string): void;
  setVisible(vectorId: string, visible: boolean): void;
  setOpacity(vectorId: string, opacity: number): void;
  setColor(vectorId: string, colour: string): void;
  pickFeature(raycaster: import('three').Raycaster): VectorPick | null;
  dispose(): void;
}
