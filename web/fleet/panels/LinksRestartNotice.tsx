import { useEffect, useRef, useState } from 'react';
import { RestartNotice, type RestartNoticeView } from '../telemetry/restartNotice';
import type { FleetEntry } from '../vehicles/fleetEntry';
import type { UdpTransport } from '../vehicles/vehicleTypes';
import { linksFleet } from './linksFleet';

export interface LinksRestartNoticeProps {
  fleet: readonly FleetEntry[];
  projetId: string;
  onSaveTransportDe?: (vehicleId: string, transport: UdpTransport) => Promise<void> | void;
}

/** Offers once per window to restart the links that were on when the project was closed. */
export function LinksRestartNotice({ fleet, projetId }: LinksRestartNoticeProps) {
  const fleetRef = useRef(fleet);
  fleetRef.current = fleet;
  const [notice, setNotice] = useState<RestartNotice | null>(null);
  const [view, setView] = useState<RestartNoticeView | null>(null);

  useEffect(() => {
    const made = new RestartNotice({
      projectId: projetId,
      fleet: linksFleet(() => fleetRef.current),
      transportOf: async (id) => {
        const entry = fleetRef.current.find((e) => e.id === id);
        if (!entry) throw new Error(`The vehicle ${id} is not in this project.`);
        return entry.transport;
      },
    });
    setNotice(made);
    setView(made.getView());
    const off = made.subscribe(() => setView(made.getView()));
    return () => {
      off();
      made.dispose();
    };
  }, [projetId]);

  if (!notice || !view) return null;
  return (
    <div className="rov-reprise" role="status">
      <p>{view.text}</p>
      <div className="rov-reprise-actions">
        <button type="button" className="rov-bouton rov-bouton-plein" onClick={() => void notice.restart()}>
          {view.restartLabel}
        </button>
        <button type="button" className="rov-bouton" onClick={() => notice.notNow()}>
          {view.notNowLabel}
        </button>
      </div>
    </div>
  );
}
