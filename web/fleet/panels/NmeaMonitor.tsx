import './rovPanelParts.css';
import { useEffect, useState } from 'react';
import type { MonitorEntry, TelemetrySource } from '../telemetry/telemetrySource';
import { MONITOR_OUTCOME, clockText, monitorHeading } from './monitorTexts';

export const MONITOR_POLL_MS = 300;

// Entries keep their identity as the log moves, so each row keeps its element.
const rowKeys = new WeakMap<MonitorEntry, number>();
let nextRowKey = 0;
const rowKey = (entry: MonitorEntry) => {
  let key = rowKeys.get(entry);
  if (key === undefined) rowKeys.set(entry, (key = nextRowKey++));
  return key;
};

export interface NmeaMonitorProps {
  source: TelemetrySource;
  /** The Diagnostics fold shows and the panel is open: the only time it polls. */
  open: boolean;
}

/**
 * The raw sentences as they arrived, newest first. The source changes one array in place, so the
 * monitor copies it when its first entry or its length moved, and renders nothing new otherwise.
 */
export function NmeaMonitor({ source, open }: NmeaMonitorProps) {
  const [entries, setEntries] = useState<readonly MonitorEntry[]>(() => [...source.getMonitorLog()]);
  useEffect(() => {
    if (!open) return;
    const read = () =>
      setEntries((shown) => {
        const log = source.getMonitorLog();
        return log.length === shown.length && log[0] === shown[0] ? shown : [...log];
      });
    read();
    const timer = setInterval(read, MONITOR_POLL_MS);
    return () => clearInterval(timer);
  }, [open, source]);

  return (
    <div className="rov-moniteur">
      <h4 className="rov-sous-titre">NMEA monitor</h4>
      <p className="rov-aide">{monitorHeading(entries.length)}</p>
      {entries.length > 0 && (
        <ol className="rov-moniteur-liste" aria-label="NMEA monitor">
          {entries.map((entry) => (
            <li key={rowKey(entry)} className="rov-moniteur-ligne" data-issue={entry.outcome}>
              <span className="rov-chiffres rov-moniteur-heure">{clockText(entry.atMs)}</span>
              <span className="rov-moniteur-issue">{MONITOR_OUTCOME[entry.outcome]}</span>
              {/* Whatever a sender put in a datagram: a text node, never markup. The line end alone is dropped. */}
              <span className="rov-moniteur-texte">{entry.text.replace(/[\r\n]+$/, '')}</span>
            </li>
          ))}
        </ol>
      )}
    </div>
  );
}
