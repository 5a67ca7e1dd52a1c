import { useCallback, useEffect, useRef, useState } from 'react';
import { linkStatusCompact, linkSummary, type LinkStatusLine } from '../telemetry/linkStatus';
import { saveLinksOn } from '../telemetry/linksOn';
import { isLinkOn } from '../telemetry/telemetrySource';
import type { FleetEntry } from '../vehicles/fleetEntry';
import type { UdpTransport } from '../vehicles/vehicleTypes';
import { linksFleet } from './linksFleet';
import { LinkRow } from './LinkRow';
import { linksLegend } from './panelTexts';
import { usePolled } from './usePolled';

export const LINKS_POLL_MS = 500;

export interface LinksPanelProps {
  fleet: readonly FleetEntry[];
  projetId: string;
  onSaveTransportDe: (vehicleId: string, transport: UdpTransport) => Promise<void> | void;
  open: boolean;
}

interface RowView {
  id: string;
  line: LinkStatusLine;
  demo: boolean;
  on: boolean;
  error: string | null;
}

/** Every vehicle's link in one list, for a fleet of two or more. */
export function LinksPanel({ fleet, projetId, onSaveTransportDe, open }: LinksPanelProps) {
  const fleetRef = useRef(fleet);
  fleetRef.current = fleet;
  const [links] = useState(() => linksFleet(() => fleetRef.current));
  // A committed transport shows at once, until the fleet carries it.
  const [shown, setShown] = useState<ReadonlyMap<string, UdpTransport>>(new Map());
  const [busy, setBusy] = useState<ReadonlySet<string>>(new Set());
  const [startingAll, setStartingAll] = useState(false);
  const editing = useRef(new Map<string, UdpTransport>());
  const mounted = useRef(true);
  useEffect(() => {
    mounted.current = true;
    return () => {
      mounted.current = false;
    };
  }, []);

  useEffect(() => {
    setShown((map) => {
      const kept = new Map([...map].filter(([id, t]) => {
        const entry = fleet.find((e) => e.id === id);
        return entry !== undefined && (entry.transport.port !== t.port || entry.transport.bindAddress !== t.bindAddress);
      }));
      return kept.size === map.size ? map : kept;
    });
  }, [fleet]);

  const transportOf = useCallback((entry: FleetEntry) => shown.get(entry.id) ?? entry.transport, [shown]);
  const shownRef = useRef(shown);
  shownRef.current = shown;

  const rows = usePolled(open, LINKS_POLL_MS, (): RowView[] =>
    fleet.map((entry) => {
      const source = entry.runtime.telemetrySource;
      const transport = shownRef.current.get(entry.id) ?? entry.transport;
      const summary = linkSummary(source, transport, Date.now());
      return { id: entry.id, line: linkStatusCompact(summary), demo: summary.demo, on: isLinkOn(summary.status), error: source.getErrorMessage() };
    }),
  );
  const rowOf = (id: string) => rows.find((row) => row.id === id);

  const setRowBusy = (id: string, on: boolean) =>
    setBusy((set) => {
      const next = new Set(set);
      if (on) next.add(id);
      else next.delete(id);
      return next;
    });

  const startOne = async (entry: FleetEntry, transport: UdpTransport) => {
    try {
      await entry.runtime.telemetrySource.start(transport.bindAddress, transport.port);
    } catch {
      // The row's status shows the failure.
    }
  };

  const start = async (entry: FleetEntry) => {
    const transport = editing.current.get(entry.id) ?? shownRef.current.get(entry.id) ?? entry.transport;
    setRowBusy(entry.id, true);
    await startOne(entry, transport);
    saveLinksOn(projetId, links);
    if (mounted.current) setRowBusy(entry.id, false);
  };

  const stop = async (entry: FleetEntry) => {
    setRowBusy(entry.id, true);
    try {
      await entry.runtime.telemetrySource.stop();
    } finally {
      saveLinksOn(projetId, links);
      if (mounted.current) setRowBusy(entry.id, false);
    }
  };

  const startAll = async () => {
    setStartingAll(true);
    try {
      for (const entry of fleetRef.current) {
        const source = entry.runtime.telemetrySource;
        if (source.isDemo() || isLinkOn(source.getConnectionStatus())) continue;
        await startOne(entry, shownRef.current.get(entry.id) ?? entry.transport);
      }
    } finally {
      saveLinksOn(projetId, links);
      if (mounted.current) setStartingAll(false);
    }
  };

  const commit = (entry: FleetEntry, transport: UdpTransport) => {
    setShown((map) => new Map(map).set(entry.id, transport));
    void onSaveTransportDe(entry.id, transport);
  };

  const allOn = fleet.every((entry) => {
    const source = entry.runtime.telemetrySource;
    return source.isDemo() || isLinkOn(source.getConnectionStatus());
  });
  const addresses = fleet.filter((e) => !e.runtime.telemetrySource.isDemo()).map((entry) => transportOf(entry).bindAddress);

  return (
    <section className="rov-liens" aria-label="Links">
      <header className="rov-liens-entete">
        <h3 className="rov-sous-titre">Links</h3>
        <button
          type="button"
          className="rov-bouton"
          title="Start every stopped link with its saved address and port"
          disabled={allOn || startingAll}
          onClick={() => void startAll()}
        >
          Start all
        </button>
      </header>
      <ul className="rov-liens-liste">
        {fleet.map((entry) => {
          const row = rowOf(entry.id);
          return (
            <LinkRow
              key={entry.id}
              entry={entry}
              transport={transportOf(entry)}
              line={row?.line ?? null}
              demo={row?.demo ?? entry.runtime.telemetrySource.isDemo()}
              on={row?.on ?? false}
              error={row?.line.etat === 'error' ? row.error : null}
              busy={busy.has(entry.id) || startingAll}
              onStart={() => void start(entry)}
              onStop={() => void stop(entry)}
              onEditing={(value) => {
                if (value) editing.current.set(entry.id, value);
                else editing.current.delete(entry.id);
              }}
              onCommit={(transport) => commit(entry, transport)}
            />
          );
        })}
      </ul>
      {addresses.length > 0 && <p className="rov-aide">{linksLegend(addresses)}</p>}
    </section>
  );
}
