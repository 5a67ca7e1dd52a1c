import { useMemo, useState } from 'react';
import { CoverageSettings } from '../../dives';
import { RovPanel, type RovSections, type VehicleModelChoice } from '../../fleet';
import type { EnuProjector } from '../../geo';
import { VideoSourcePanel } from '../../video';
import type { TerrainLayer } from '../terrainLayer';
import type { WindowCoverage } from '../vehicles/useCoverage';
import type { WindowRecordings } from '../vehicles/useRecordings';
import type { WindowReplays } from '../vehicles/useReplays';
import type { WindowVehicles } from '../vehicles/useVehicles';
import { RecordSection } from './RecordSection';
import { TrackSection } from './TrackSection';
import type { MissionWatchState } from './useMissionWatch';

export interface RovPanelMountProps {
  open: boolean;
  onClose: () => void;
  vehicles: WindowVehicles;
  recordings: WindowRecordings;
  coverage: WindowCoverage;
  replays: WindowReplays;
  primary: Pick<TerrainLayer, 'mesh'> | null;
  projector: EnuProjector | null;
  tableauRelnav: boolean;
  onTableauRelnav: (on: boolean) => void;
  /** The project's model assets, for the vehicles' "3D model". */
  modelAssets?: readonly VehicleModelChoice[];
  /** The mission watch's switch, once the window carries the watch. */
  watch?: Pick<MissionWatchState, 'voulue' | 'montree' | 'setVoulue'>;
}

/** The Live ROV panel in the inspector: mounted the first time it opens, then kept while closed. */
export function RovPanelMount({
  open, onClose, vehicles: v, recordings: r, coverage: c, replays: p, primary, projector, tableauRelnav, onTableauRelnav, modelAssets, watch,
}: RovPanelMountProps) {
  const [opened, setOpened] = useState(open);
  if (open && !opened) setOpened(true);

  const { videoSource, setVideoSource, selectedVehicleId } = v;
  const vehicleName = v.vehicles.find((vehicle) => vehicle.id === selectedVehicleId)?.name;
  const { runtime, fleet, cameraConfig, onSaveCameraConfig } = v;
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
          coverage={c}
        />
      ),
      couverture: ({ ouvert, resume }) => (
        <CoverageSettings
          cameraConfig={cameraConfig}
          onSaveCameraConfig={onSaveCameraConfig}
          isRecording={c.coverageRecording}
          onRequestClearCoverage={c.onRequestClearCoverage}
          recorder={runtime.coverageRecorder}
          open={ouvert}
          resume={resume ?? ''}
        />
      ),
      pistes: () => <TrackSection runtime={runtime} recordings={r} replays={p} />,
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
    [videoSource, setVideoSource, selectedVehicleId, vehicleName, videoHeld, runtime, fleet, vehicleCount, r, c, p, cameraConfig, onSaveCameraConfig],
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
      prochainSeqCouverture={c.prochainSeqCouverture}
      resumeCouverture={c.resumeCouverture}
      coverageRecording={c.coverageRecording}
      tableauRelnav={tableauRelnav}
      onTableauRelnav={onTableauRelnav}
      veille={watch?.montree}
      veilleVoulue={watch?.voulue}
      onVeilleChange={watch?.setVoulue}
      broadcaster={v.runtime.broadcaster}
      cameraConfig={v.cameraConfig}
      onSaveCameraConfig={v.onSaveCameraConfig}
      modelAssets={modelAssets}
      onAddVehicle={v.onAddVehicle}
      onRenameVehicle={v.onRenameVehicle}
      onChangeVehicleType={v.onChangeVehicleType}
      onChangeVehicleModel={v.onChangeVehicleModel}
      onChangeVehicleColor={v.onChangeVehicleColor}
      onDuplicateVehicle={v.onDuplicateVehicle}
      onDeleteVehicle={v.onDeleteVehicle}
    />
  );
}
