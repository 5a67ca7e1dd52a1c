import { useMemo, useState } from 'react';
import { RovPanel, type RovSections } from '../../fleet';
import type { EnuProjector } from '../../geo';
import { VideoSourcePanel } from '../../video';
import type { TerrainLayer } from '../terrainLayer';
import type { WindowVehicles } from '../vehicles/useVehicles';

export interface RovPanelMountProps {
  open: boolean;
  onClose: () => void;
  vehicles: WindowVehicles;
  primary: Pick<TerrainLayer, 'mesh'> | null;
  projector: EnuProjector | null;
  tableauRelnav: boolean;
  onTableauRelnav: (on: boolean) => void;
}

/** The Live ROV panel in the inspector: mounted the first time it opens, then kept while closed. */
export function RovPanelMount({ open, onClose, vehicles: v, primary, projector, tableauRelnav, onTableauRelnav }: RovPanelMountProps) {
  const [opened, setOpened] = useState(open);
  if (open && !opened) setOpened(true);

  const { videoSource, setVideoSource, selectedVehicleId } = v;
  const vehicleName = v.vehicles.find((vehicle) => vehicle.id === selectedVehicleId)?.name;
  const sections = useMemo<RovSections>(
    () => ({
      video: ({ onResume }) => (
        <VideoSourcePanel
          sansTitre
          source={videoSource}
          onSourceChange={setVideoSource}
          vehicleId={selectedVehicleId}
          nomEngin={vehicleName}
          onResume={onResume}
          recordingActive={false}
        />
      ),
    }),
    [videoSource, setVideoSource, selectedVehicleId, vehicleName],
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
    />
  );
}
