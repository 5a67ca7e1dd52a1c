import { positionAgeMs, STALE_AFTER_MS } from '../fixAge';
import type { UdpTransport } from '../vehicles/vehicleTypes';
import type { LinkState, TelemetrySource } from './telemetrySource';

export const SILENCE_HINT_AFTER_MS = 10_000;

export interface LinkSummary {
  status: LinkState;
  demo: boolean;
  packetsPerSecond: number;
  lastPacketAgoMs: number | null;
  port: number;
  bindAddress: string;
  /** How long the port has been listening, from its "listening" event; null when not. */
  listeningForMs: number | null;
  positionAgeMs: number | null;
}

export type LinkEtat = 'demo' | 'silence' | LinkState;

export interface LinkStatusLine {
  etat: LinkEtat;
  texte: string;
  /** What the link's button does; none for a demonstration. */
  bouton: 'start' | 'stop' | null;
}

/** The summary of a source at `now`; `transport` is the vehicle's wiring, shown while it is off. */
export function linkSummary(source: TelemetrySource, transport: UdpTransport, now: number): LinkSummary {
  const stats = source.getStats(now);
  const latest = source.getLatestVehicleState();
  return {
    status: source.getConnectionStatus(now),
    demo: source.isDemo(),
    packetsPerSecond: stats.packetsPerSecond,
    lastPacketAgoMs: stats.lastPacketAgoMs,
    port: source.port ?? transport.port,
    bindAddress: source.bindAddress ?? transport.bindAddress,
    listeningForMs: source.listeningSinceMs === null ? null : Math.max(0, now - source.listeningSinceMs),
    positionAgeMs: latest ? positionAgeMs(latest, now) : null,
  };
}

function button(summary: LinkSummary): LinkStatusLine['bouton'] {
  if (summary.demo) return null;
  return summary.status === 'disconnected' || summary.status === 'error' ? 'start' : 'stop';
}

const silent = (s: LinkSummary) => s.status === 'listening' && s.listeningForMs !== null && s.listeningForMs >= SILENCE_HINT_AFTER_MS;

/** The full line of the vehicle panel. */
export function linkStatusText(s: LinkSummary): LinkStatusLine {
  const line = (etat: LinkEtat, texte: string): LinkStatusLine => ({ etat, texte, bouton: button(s) });
  if (s.demo) return line('demo', 'Synthetic telemetry · no equipment');
  switch (s.status) {
    case 'listening':
      return silent(s)
        ? line('listening', `Nothing yet: check the sender targets this PC on UDP ${s.port}, and the firewall`)
        : line('listening', `Listening on port ${s.port} · waiting for packets`);
    case 'receiving':
      if (s.positionAgeMs !== null && s.positionAgeMs > STALE_AFTER_MS) {
        return line('stale', `Position stale · ${Math.round(s.positionAgeMs / 1000)} s (link OK)`);
      }
      return line('receiving', `Receiving · ${s.packetsPerSecond.toFixed(1)} messages/s`);
    case 'stale':
      return line('stale', `Stale · last ${s.lastPacketAgoMs === null ? '—' : `${(s.lastPacketAgoMs / 1000).toFixed(1)} s ago`}`);
    case 'error':
      return line('error', 'Error');
    default:
      return line('disconnected', `Not listening · UDP ${s.bindAddress === '0.0.0.0' ? '' : s.bindAddress}:${s.port}`);
  }
}

/** The short line of the Links list. */
export function linkStatusCompact(s: LinkSummary): LinkStatusLine {
  if (!s.demo && s.status === 'listening') {
    const texte = silent(s)
      ? `Nothing for ${Math.floor(s.listeningForMs! / 1000)} s: check the sender and the firewall`
      : 'Listening · waiting for packets';
    return { etat: silent(s) ? 'silence' : 'listening', texte, bouton: 'stop' };
  }
  if (!s.demo && s.status === 'disconnected') return { etat: 'disconnected', texte: 'Off', bouton: 'start' };
  return linkStatusText(s);
}

export interface TextRun {
  text: string;
  /** Digits (with "." or ":" between them), drawn in the figure style. */
  figure: boolean;
}

export function figureRuns(text: string): TextRun[] {
  const runs: TextRun[] = [];
  let last = 0;
  for (const match of text.matchAll(/\d+(?:[.:]\d+)*/g)) {
    if (match.index > last) runs.push({ text: text.slice(last, match.index), figure: false });
    runs.push({ text: match[0], figure: true });
    last = match.index + match[0].length;
  }
  if (last < text.length) runs.push({ text: text.slice(last), figure: false });
  return runs;
}
