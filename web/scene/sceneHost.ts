import type * as THREE from 'three';
import type { EnuProjector } from '../geo';
import type { VehicleSide } from './features/vehicleSide';
import type { DepthScaleRuler } from './renderer';
import type { SceneLights } from './sceneLights';
import type { SceneRenderers } from './sceneRenderers';
import type { SceneTerrainLayer } from './terrain/terrainLayer';
import type { TerrainLayers } from './terrain/terrainLayers';
import type { ShaderWarmUp } from './warmUp';
import type { SceneRendererEngine } from './webglRenderer';

// What the scene's parts read of the scene manager, declared apart from it so that
// they need not import the manager that builds them.

/** The frame things of a layer are placed in. */
export interface LayerFrame {
  projector: EnuProjector;
  exaggeration: number;
  layer: SceneTerrainLayer | null;
}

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

/** What a capture reads and sets of the scene manager while it takes a picture. */
export interface CaptureHost {
  readonly scene: THREE.Scene;
  readonly camera: THREE.PerspectiveCamera;
  readonly controls: { readonly target: THREE.Vector3 };
  readonly renderer: SceneRendererEngine;
  readonly renderers: SceneRenderers;
  readonly lights: SceneLights;
  readonly warmUp: Pick<ShaderWarmUp, 'prechauffage' | 'prechauffageDemande'>;
  readonly disposed: boolean;
  readonly fondClair: boolean;
  readonly linearFog: THREE.Fog | null;
  readonly echelleProfondeur: DepthScaleRuler | null;
  drawingHolds: number;
  sceneSphere(): THREE.Sphere | null;
}
