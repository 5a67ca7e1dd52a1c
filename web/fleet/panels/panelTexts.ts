import type { UdpTransport } from '../vehicles/vehicleTypes';

export const ACCEPTED_SENTENCES = 'GGA, RMC, VTG, HDT, DPT, PVLM';
export const EMPTY_VALUE = '—';
export const DEMO_TITLE = 'Demo vehicle: its telemetry is synthetic, not received over UDP, so there is nothing to start or stop.';

const MINUS = '\u2212';
const signed = (value: number, digits: number) => {
  const text = Math.abs(value).toFixed(digits);
  // A value that rounds to zero carries no sign.
  return value < 0 && Number(text) !== 0 ? MINUS + text : text;
};

export const depthText = (depth: number | null) => (depth === null ? EMPTY_VALUE : `${depth.toFixed(1)} m`);

/** 'n/a' when the seabed under the vehicle is unknown. */
export const altitudeText = (altitude: number | null | 'n/a') =>
  altitude === 'n/a' ? 'n/a' : altitude === null ? EMPTY_VALUE : `${altitude.toFixed(1)} m`;

/** Rounded first, then wrapped, so 359.6 reads 0°. */
export const headingText = (heading: number | null) =>
  heading === null || !Number.isFinite(heading) ? EMPTY_VALUE : `${((Math.round(heading) % 360) + 360) % 360}°`;

export const speedText = (speedKn: number | null) => (speedKn === null || !Number.isFinite(speedKn) ? EMPTY_VALUE : `${speedKn.toFixed(1)} kn`);

export function positionText(lat: number, lon: number): string {
  const ns = lat < 0 ? 'S' : 'N';
  const ew = lon < 0 ? 'W' : 'E';
  return `${Math.abs(lat).toFixed(5)}° ${ns}  ${Math.abs(lon).toFixed(5)}° ${ew}`;
}

/** "pitch 1.0° · roll −2.5°", each part only when known; empty when neither is. */
export function attitudeText(pitchDeg: number | null, rollDeg: number | null): string {
  const parts: string[] = [];
  if (pitchDeg !== null && Number.isFinite(pitchDeg)) parts.push(`pitch ${signed(pitchDeg, 1)}°`);
  if (rollDeg !== null && Number.isFinite(rollDeg)) parts.push(`roll ${signed(rollDeg, 1)}°`);
  return parts.join(' · ');
}

export const sizeText = (multiplier: number) => `${multiplier.toFixed(1)}×`;

export function linksLegend(bindAddresses: readonly string[]): string {
  const distinct = [...new Set(bindAddresses)];
  return `Listening on ${distinct.join(' and ')}. Accepts ${ACCEPTED_SENTENCES}. Click a port to change it.`;
}

export const bindAddressOf = (typed: string) => typed.trim() || '0.0.0.0';

export const isPort = (port: number) => Number.isInteger(port) && port >= 1 && port <= 65535;

/** The transport an editor commits; null when it would change nothing or the port is not one. */
export function committedTransport(current: UdpTransport, typedAddress: string, port: number): UdpTransport | null {
  if (!isPort(port)) return null;
  const next: UdpTransport = { kind: 'udp', bindAddress: bindAddressOf(typedAddress), port };
  return next.bindAddress === current.bindAddress && next.port === current.port ? null : next;
}
