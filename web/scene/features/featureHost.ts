import type * as THREE from 'three';
import type { LayerFrame } from '../SceneManager';
import type { SceneRenderers } from '../sceneRenderers';
import type { TerrainLayers } from '../terrain/terrainLayers';
import type { VehicleSide } from './vehicleSide';

/** What the scene's features use of the scene manager. */
export interface FeatureHost {
  readonly scene: THREE.Scene;
  readonly camera: THREE.PerspectiveCamera;
  readonly controls: { readonly target: THREE.Vector3; enabled: boolean; update(): unknown };
  readonly renderers: SceneRenderers;
  readonly terrain: TerrainLayers;
  readonly vehicleSide: VehicleSide;
  repere(layerId: string | null): LayerFrame | null;
  demanderPrechauffage(): void;
}
