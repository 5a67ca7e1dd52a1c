import { useCallback, useEffect, useRef, useState } from 'react';
import { saveLinksOn, type FleetLinks } from '../telemetry/linksOn';
import type { TelemetrySource } from '../telemetry/telemetrySource';
import type { UdpTransport } from '../vehicles/vehicleTypes';
import { bindAddressOf } from './panelTexts';

export interface LinkActions {
  busy: boolean;
  startFailure: string | null;
  start: () => Promise<void>;
  stop: () => Promise<void>;
}

const messageOf = (error: unknown) => (typeof error === 'string' ? error : error instanceof Error ? error.message : String(error));

/**
 * Start and Stop of the selected vehicle's link. A failed start saves no transport (a port that
 * could not be bound is not the vehicle's wiring); the links-on list is saved either way.
 */
export function useLinkActions(
  source: TelemetrySource,
  typed: { bindAddress: string; port: number },
  onSaveTransport: (transport: UdpTransport) => Promise<void> | void,
  projetId: string,
  fleet: FleetLinks,
): LinkActions {
  const [busy, setBusy] = useState(false);
  const [startFailure, setStartFailure] = useState<string | null>(null);
  const mounted = useRef(true);
  useEffect(() => {
    mounted.current = true;
    return () => {
      mounted.current = false;
    };
  }, []);
  // A failure belongs to the vehicle it was seen on.
  useEffect(() => setStartFailure(null), [source]);

  const latest = useRef({ source, typed, onSaveTransport, projetId, fleet });
  latest.current = { source, typed, onSaveTransport, projetId, fleet };

  const start = useCallback(async () => {
    const { source: s, typed: t, onSaveTransport: save, projetId: project, fleet: links } = latest.current;
    const transport: UdpTransport = { kind: 'udp', bindAddress: bindAddressOf(t.bindAddress), port: t.port };
    setBusy(true);
    setStartFailure(null);
    try {
      await s.start(transport.bindAddress, transport.port);
      await save(transport);
    } catch (error) {
      if (mounted.current) setStartFailure(messageOf(error));
    } finally {
      saveLinksOn(project, links);
      if (mounted.current) setBusy(false);
    }
  }, []);

  const stop = useCallback(async () => {
    const { source: s, projetId: project, fleet: links } = latest.current;
    setBusy(true);
    try {
      await s.stop();
    } catch (error) {
      if (mounted.current) setStartFailure(messageOf(error));
    } finally {
      saveLinksOn(project, links);
      if (mounted.current) setBusy(false);
    }
  }, []);

  return { busy, startFailure, start, stop };
}
