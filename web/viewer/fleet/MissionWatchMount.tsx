import { useCallback, useEffect, useMemo, useRef, useState } from 'react';
import { MonitoringPanel, type MarkWhere, type Vehicle, type WatchChoice, type WatchPlace, type WatchTarget } from '../../fleet';
import type { EnuProjector } from '../../geo';
import { loadDivePlan, saveDivePlan } from '../../simulation';
import type { HeightGrid } from '../../terrain';
import { markingVehicle } from '../readout/vehiclePositions';
import type { ViewerSlots } from '../tools/viewerSlots';
import type { MissionWatchState } from './useMissionWatch';
import { watchEntries, type WatchEntriesScene } from './watchEntries';

export type MarquerPoint = NonNullable<NonNullable<ViewerSlots['points']>['marquerPoint']>;

export interface MissionWatchMountProps {
  projectId: string;
  scene: WatchEntriesScene | null;
  vehicles: readonly Vehicle[];
  selectedVehicleId: string;
  onSelectedVehicleIdChange: (id: string) => void;
  watch: MissionWatchState;
  /** The primary terrain's, else the one at the window's no-terrain origin. */
  projector: EnuProjector | null;
  heightGrid: HeightGrid | null;
  pois: readonly WatchPlace[];
  modelInstances: readonly WatchPlace[];
  enregistrementDepuisMs: number | null;
  /** Present once points can be marked from a vehicle. */
  marquerPoint?: MarquerPoint;
  /** The piloting view carries its own instruments. */
  cockpit?: boolean;
}

/** The mission watch in the project window: mounted while wanted, so it can report whether it has anything to show. */
export function MissionWatchMount(props: MissionWatchMountProps) {
  const { projectId, scene, vehicles, projector, heightGrid, selectedVehicleId, marquerPoint, watch } = props;
  const [cible, setCible] = useState<WatchTarget | null>(() => loadDivePlan(projectId).destination);
  useEffect(() => setCible(loadDivePlan(projectId).destination), [projectId]);
  const onCible = useCallback(
    (choice: WatchChoice | null) => {
      saveDivePlan(projectId, { ...loadDivePlan(projectId), destination: choice });
      setCible(choice);
    },
    [projectId],
  );

  const live = useRef({ scene, vehicles, projector, heightGrid, selectedVehicleId });
  live.current = { scene, vehicles, projector, heightGrid, selectedVehicleId };
  const engins = useCallback(() => {
    const now = live.current;
    return now.scene && now.projector ? watchEntries(now.scene, now.vehicles, now.projector, now.heightGrid) : [];
  }, []);
  const local = useCallback((lon: number, lat: number) => {
    const [x, , z] = live.current.projector?.toSceneLocal(lon, lat, 0) ?? [0, 0, 0];
    return { x, z };
  }, []);
  const onMarquerPoint = useMemo(
    () =>
      marquerPoint
        ? (where: MarkWhere) => {
            const vehicleId = markingVehicle(engins(), live.current.selectedVehicleId)?.config.id;
            void marquerPoint({ sorte: where === 'fond' ? 'terrain' : 'absolute', veille: true, vehicleId });
          }
        : undefined,
    [marquerPoint, engins],
  );

  if (!watch.voulue || !projector || !scene || props.cockpit) return null;
  return (
    <MonitoringPanel
      engins={engins}
      vehiculeSuivi={selectedVehicleId}
      onSuivre={props.onSelectedVehicleIdChange}
      cible={cible}
      onCible={onCible}
      pois={props.pois}
      modelInstances={props.modelInstances}
      local={local}
      onFermer={() => watch.setVoulue(false)}
      onPresence={watch.onPresence}
      colonneMontree={false}
      onMarquerPoint={onMarquerPoint}
      enregistrementDepuisMs={props.enregistrementDepuisMs}
    />
  );
}
