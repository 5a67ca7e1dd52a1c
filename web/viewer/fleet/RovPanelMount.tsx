import { useMemo, useState } from 'react';
import { FleetRecordPanel, RecordPanel } from '../../dives';
import { RovPanel, type RovSections } from '../../fleet';
import type { EnuProjector } from '../../geo';
import { VideoSourcePanel } from '../../video';
import type { TerrainLayer } from '../terrainLayer';
import type { WindowRecordings } from '../vehicles/useRecordings';
import type { WindowVehicles } from '../vehicles/useVehicles';
import { TrackSection } from './TrackSection';

export interface RovPanelMountProps {
  open: boolean;
  onClose: () => void;
  vehicles: WindowVehicles;
  recordings: WindowRecordings;
  primary: Pick<TerrainLayer, 'mesh'> | null;
  projector: EnuProjector | null;
}

/** The Live ROV panel in the inspector: mounted the first time it opens, then kept while closed. */
// The panels read the hold themselves; the window's flag follows the hold, not their reports.
const ignoreActive = () => {};

export function RovPanelMount({ open, onClose, vehicles: v, recordings: r, primary, projector }: RovPanelMountProps) {
  const [opened, setOpened] = useState(open);
  if (open && !opened) setOpened(true);

  const { videoSource, setVideoSource, selectedVehicleId } = v;
  const vehicleName = v.vehicles.find((vehicle) => vehicle.id === selectedVehicleId)?.name;
  const { runtime, fleet } = v;
  const { hold, videoHeld } = r;
  const manyVehicles = v.vehicles.length >= 2;
  const sections = useMemo<RovSections>(
    () => ({
      enregistrement: ({ ouvert }) =>
        manyVehicles ? (
          <FleetRecordPanel
            flotte={fleet}
            selectedVehicleId={selectedVehicleId}
            traces={r.tracesProjet}
            onSaveRecording={r.onSaveTraceRecording}
            videoSource={videoSource}
            onVideoRecordingActiveChange={ignoreActive}
            open={ouvert}
            hold={hold}
          />
        ) : (
          <RecordPanel
            runtime={runtime}
            traces={r.traces}
            onSaveRecording={r.onSaveTraceRecording}
            videoSource={videoSource}
            onVideoRecordingActiveChange={ignoreActive}
            hold={hold}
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
    [videoSource, setVideoSource, selectedVehicleId, vehicleName, videoHeld, runtime, fleet, manyVehicles, hold, r],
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
    />
  );
}
