import type * as THREE from 'three';
import type { EnuProjector } from '../../geo';
import type { ModelFormat } from '../models/ModelAssetCache';

export const MODEL_INSTANCE_LAYER = 'modelRenderer';

/** A placed model as the scene draws it. */
export interface ModelInstanceInput {
  readonly id: string;
  readonly modelAssetId: string;
  readonly latitude: number;
  readonly longitude: number;
  /** True elevation of the anchor, metres. */
  readonly elevation: number;
  readonly headingDeg: number;
  readonly pitchDeg: number;
  readonly rollDeg: number;
  readonly displayScale: number;
  readonly visible: boolean;
}

/** What the scene calls on the placed models' layer. */
export interface ModelInstancesLayer {
  ensureAssetLoaded(assetId: string, format: ModelFormat, bytes: Uint8Array): Promise<void>;
  isAssetLoaded(assetId: string): boolean;
  upsert(instance: ModelInstanceInput, projector: EnuProjector, exaggeration: number): void;
  remove(instanceId: string): void;
  setSelected(instanceId: string | null): void;
  refreshSelectionHighlight(): void;
  setLayerVisible(visible: boolean): void;
  getInstancePosition(instanceId: string): THREE.Vector3 | null;
  pick(raycaster: THREE.Raycaster): string | null;
}
