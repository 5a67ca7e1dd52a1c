import type { VehicleManager } from '../telemetry/vehicleManager';
import type { Vehicle } from '../vehicles/vehicleTypes';
import type { RelnavSource } from './types';

/** The engine's view of the fleet: the listed vehicles with a runtime, replayed or live. */
export function fleetRelnavSource(manager: VehicleManager, vehiclesGetter: () => readonly Pick<Vehicle, 'id' | 'type'>[]): RelnavSource {
  const listed = (id: string) => vehiclesGetter().find((v) => v.id === id);
  // The runtime's replay mark is the one the scene and the broadcaster read too.
  const replaying = (id: string) => {
    const runtime = manager.getRuntime(id);
    return runtime !== undefined && runtime.replayingTraceId() !== null ? runtime : null;
  };
  return {
    getVehicleIds() {
      const ids = new Set(vehiclesGetter().map((v) => v.id));
      return manager.getVehicleIds().filter((id) => ids.has(id));
    },
    getVehicleType: (id) => listed(id)?.type ?? null,
    getRenderState(id) {
      const replay = replaying(id);
      if (replay) return replay.replayer.getRenderState();
      return manager.getRuntime(id)?.telemetrySource.getRenderState() ?? null;
    },
    getLatestRawState(id) {
      const replay = replaying(id);
      if (replay) return replay.replayer.getRenderState();
      return manager.getRuntime(id)?.telemetrySource.getLatestVehicleState() ?? null;
    },
    isPositionValid(id) {
      const replay = replaying(id);
      if (replay) return replay.replayer.getRenderState() !== null;
      return manager.getRuntime(id)?.telemetrySource.getConnectionStatus() === 'receiving';
    },
  };
}
