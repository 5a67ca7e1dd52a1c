import { VehicleLabelsOverlay, type LabelsScene, type LabelStateSource } from '../../fleet';
import type { EnuProjector } from '../../geo';
import type { TerrainLayer } from '../terrainLayer';
import { inCockpit, type ViewerSlots } from '../tools/viewerSlots';
import type { WindowVehicles } from '../vehicles/useVehicles';
import { MissionWatchMount, type MissionWatchMountProps } from './MissionWatchMount';
import type { MissionWatchState } from './useMissionWatch';
import type { WatchEntriesScene } from './watchEntries';

export interface FleetOverlaysProps {
  projectId: string;
  scene: (LabelsScene & WatchEntriesScene) | null;
  vehicles: Pick<WindowVehicles, 'vehicles' | 'selectedVehicleId' | 'onSelectedVehicleIdChange'>;
  /** The window's one fleet source. */
  source: LabelStateSource;
  watch: MissionWatchState;
  projector: EnuProjector | null;
  primary: Pick<TerrainLayer, 'mesh'> | null;
  pois: MissionWatchMountProps['pois'];
  modelInstances: MissionWatchMountProps['modelInstances'];
  enregistrementDepuisMs: number | null;
  slots: ViewerSlots;
}

/** The vehicle labels over the view and the mission watch along its bottom. */
export function FleetOverlays({ scene, vehicles: v, source, slots, primary, ...rest }: FleetOverlaysProps) {
  const { vehicles, selectedVehicleId } = v;
  return (
    <>
      {scene && (
        <VehicleLabelsOverlay
          sceneManager={scene}
          vehicles={vehicles}
          source={source}
          survolId={null}
          choisiId={vehicles.length > 1 ? selectedVehicleId : null}
        />
      )}
      <MissionWatchMount
        {...rest}
        scene={scene}
        vehicles={vehicles}
        selectedVehicleId={selectedVehicleId}
        onSelectedVehicleIdChange={v.onSelectedVehicleIdChange}
        heightGrid={primary?.mesh.heightGrid ?? null}
        marquerPoint={slots.points?.marquerPoint}
        cockpit={inCockpit(slots)}
      />
    </>
  );
}
