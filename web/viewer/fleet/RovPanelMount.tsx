import { useMemo, useState } from 'react';
import { RovPanel, type RovSections } from '../../fleet';
import type { EnuProjector } from '../../geo';
import { VideoSourcePanel } from '../../video';
import type { TerrainLayer } from '../terrainLayer';
import type { WindowRecordings } from '../vehicles/useRecordings';
import type { WindowVehicles } from '../vehicles/useVehicles';
import { RecordSection } from './RecordSection';
import { TrackSection } from './TrackSection';
import type { MissionWatchState } from './useMissionWatch';

export interface RovPanelMountProps {
  open: boolean;
  onClose: () => void;
  vehicles: WindowVehicles;
  recordings: WindowRecordings;
  primary: Pick<TerrainLayer, 'mesh'> | null;
  projector: EnuProjector | null;
  tableauRelnav: boolean;
  onTableauRelnav: (on: boolean) => void;
  /** The mission watch's switch, once the window carries the watch. */
  watch?: Pick<MissionWatchState, 'voulue' | 'montree' | 'setVoulue'>;
}

/** The Live ROV panel in the inspector: mounted the first time it opens, then kept while closed. */
export function RovPanelMount({ open, onClose, vehicles: v, recordings: r, primary, projector, tableauRelnav, onTableauRelnav, watch }: RovPanelMountProps) {
  const [opened, setOpened] = useState(open);
  if (open && !opened) setOpened(true);

  const { videoSource, setVideoSource, selectedVehicleId } = v;
  const vehicleName = v.vehicles.find((vehicle) => vehicle.id === selectedVehicleId)?.name;
  const { runtime, fleet } = v;
  const { videoHeld } = r;
  const vehicleCount = v.vehicles.length;
  const sections = useMemo<RovSections>(
    () => ({
      enregistrement: ({ ouvert }) => (
        <RecordSection
          vehicleCount={vehicleCount}
          runtime={runtime}
          fleet={fleet}
          selectedVehicleId={selectedVehicleId}
          videoSource={videoSource}
          ouvert={ouvert}
          recordings={r}
        />
      ),
      pistes: () => <TrackSection runtime={runtime} recordings={r} />,
      video: ({ onResume }) => (
        <VideoSourcePanel
          sansTitre
          source={videoSource}
          onSourceChange={setVideoSource}
          vehicleId={selectedVehicleId}
          nomEngin={vehicleName}
          onResume={onResume}
          recordingActive={videoHeld}
        />
      ),
    }),
    [videoSource, setVideoSource, selectedVehicleId, vehicleName, videoHeld, runtime, fleet, vehicleCount, r],
  );

  if (!opened) return null;
  return (
    <RovPanel
      open={open}
      onClose={onClose}
      navigationService={v.runtime.telemetrySource}
      transport={v.transport}
      onSaveTransport={v.onSaveTransport}
      terrain={primary ? { heightGrid: primary.mesh.heightGrid } : null}
      projector={projector}
      vehicles={v.vehicles}
      selectedVehicleId={selectedVehicleId}
      onSelectedVehicleIdChange={v.onSelectedVehicleIdChange}
      display={v.display}
      onDisplayChange={v.onDisplayChange}
      onClearTrail={v.onClearTrail}
      defaultTestPosition={v.defaultTestPosition}
      onFocusVehicle={v.onFocusVehicle}
      flotte={v.fleet}
      projetId={v.projetId}
      onSaveTransportDe={v.onSaveTransportDe}
      sections={sections}
      tableauRelnav={tableauRelnav}
      onTableauRelnav={onTableauRelnav}
      veille={watch?.montree}
      veilleVoulue={watch?.voulue}
      onVeilleChange={watch?.setVoulue}
    />
  );
}
