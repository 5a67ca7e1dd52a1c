import type * as THREE from 'three';
import type { PlacedFrame } from '../sceneHost';

export const MODEL_INSTANCE_LAYER = 'modelRenderer';

/** A placed model as the scene is handed it; the instances' layer reads the rest of its fields. */
export interface ModelInstanceInput {
  readonly id: string;
}

/** What the scene calls on the placed models' layer. */
export interface ModelInstancesLayer {
  upsert(instance: ModelInstanceInput, frame: PlacedFrame): void;
  remove(instanceId: string): void;
  setSelected(instanceId: string | null): void;
  setVisible(visible: boolean): void;
  position(instanceId: string): THREE.Vector3 | null;
}
