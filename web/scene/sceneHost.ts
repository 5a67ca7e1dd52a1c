import type * as THREE from 'three';
import type { EnuProjector } from '../geo';
import type { VehicleSide } from './features/vehicleSide';
import type { DepthScaleRuler } from './sea';
import type { SceneLights } from './sceneLights';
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

/** Where a thing is placed: a layer's frame without the layer. */
export type PlacedFrame = Pick<LayerFrame, 'projector' | 'exaggeration'>;

/** The scene's layers by id; a feature not drawn yet has none. */
export interface LayerLookup {
  get<T>(id: string): T | undefined;
}

/** What the scene's features use of the scene manager. */
export interface FeatureHost {
  readonly scene: THREE.Scene;
  readonly camera: THREE.PerspectiveCamera;
  readonly controls: { readonly target: THREE.Vector3; enabled: boolean; update(): unknown };
  readonly layers: LayerLookup;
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
  readonly layers: LayerLookup;
  readonly lights: SceneLights;
  readonly warmUp: Pick<ShaderWarmUp, 'prechauffage' | 'prechauffageDemande'>;
  readonly disposed: boolean;
  readonly fondClair: boolean;
  readonly linearFog: THREE.Fog | null;
  readonly echelleProfondeur: DepthScaleRuler | null;
  drawingHolds: number;
  sceneSphere(): THREE.Sphere | null;
}
