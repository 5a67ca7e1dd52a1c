import { useEffect, useState } from 'react';
import type { VehicleManager } from '../../fleet';

export const RECEIVING_POLL_MS = 1000;

/** Whether some vehicle's link is receiving, looked at once a second while `watching` holds. */
export function useLinksReceiving(manager: Pick<VehicleManager, 'getVehicleIds' | 'getRuntime'>, watching: boolean): boolean {
  const [receiving, setReceiving] = useState(false);
  useEffect(() => {
    if (!watching) {
      setReceiving(false);
      return undefined;
    }
    const look = () =>
      setReceiving(manager.getVehicleIds().some((id) => manager.getRuntime(id)?.telemetrySource.getConnectionStatus() === 'receiving'));
    look();
    const timer = setInterval(look, RECEIVING_POLL_MS);
    return () => clearInterval(timer);
  }, [manager, watching]);
  return receiving;
}
