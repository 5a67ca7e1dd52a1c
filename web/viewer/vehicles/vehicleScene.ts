import type { VehicleRuntime, VehicleState } from '../../fleet';
import type { SceneManager } from '../../scene';

/** What the window's vehicles use of the scene. */
export type VehicleScene = Pick<
  SceneManager,
  | 'addVehicleRenderEntry'
  | 'removeVehicleRenderEntry'
  | 'setVehicleLayer'
  | 'setVehicleStateProvider'
  | 'setVehicleVisible'
  | 'setVehicleModel'
  | 'setVehicleDisplaySize'
  | 'setVehicleTrailVisible'
  | 'clearVehicleTrail'
  | 'setFollowVehicle'
  | 'focusVehicle'
  | 'setCoverageColor'
  | 'setCoverageVisible'
  | 'lireEtatsEngins'
>;

/**
 * A vehicle's current state: the runtime's drawn state when it has one (a replay answers there),
 * else its telemetry. The window keeps no replay flag of its own, so the scene, the broadcaster and
 * every other reader see the same state.
 */
export function runtimeState(runtime: VehicleRuntime): VehicleState | null {
  return runtime.drawnState ? runtime.drawnState() : runtime.telemetrySource.getRenderState();
}

export interface VehicleDisplay {
  visible: boolean;
  sizeMultiplier: number;
  trailVisible: boolean;
  follow: boolean;
}

export const DEFAULT_DISPLAY: VehicleDisplay = { visible: true, sizeMultiplier: 1, trailVisible: true, follow: false };
