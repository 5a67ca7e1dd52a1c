import { invoke, listen } from '../../shell/bridge';

export interface UdpMessage {
  text: string;
  /** Wall-clock ms since the Unix epoch, with a fraction. */
  receivedAtMs: number;
  port: number;
}

export type UdpStatus =
  | { status: 'listening'; bindAddress: string; port: number }
  | { status: 'error'; port: number; message?: string }
  | { status: 'stopped'; port: number };

/** Rejects with the host's text, such as its bind failure. */
export function startUdpListening(bindAddress: string, port: number): Promise<void> {
  return invoke<void>('udp_start_listening', { bindAddress, port });
}

/** Resolves once the port's "stopped" has been emitted. */
export function stopUdpListening(port: number): Promise<void> {
  return invoke<void>('udp_stop_listening', { port });
}

export function sendUdp(host: string, port: number, message: string): Promise<void> {
  return invoke<void>('udp_send', { host, port, message });
}

export function onUdpMessage(handler: (message: UdpMessage) => void): Promise<() => void> {
  return listen<UdpMessage>('udp://message', (event) => handler(event.payload));
}

export function onUdpStatus(handler: (status: UdpStatus) => void): Promise<() => void> {
  return listen<UdpStatus>('udp://status', (event) => handler(event.payload));
}

/** What a telemetry source needs of the host; tests hand it a fake. */
export interface UdpLink {
  startListening(bindAddress: string, port: number): Promise<void>;
  stopListening(port: number): Promise<void>;
  send(host: string, port: number, message: string): Promise<void>;
  onMessage(handler: (message: UdpMessage) => void): Promise<() => void>;
  onStatus(handler: (status: UdpStatus) => void): Promise<() => void>;
}

export const hostUdpLink: UdpLink = {
  startListening: startUdpListening,
  stopListening: stopUdpListening,
  send: sendUdp,
  onMessage: onUdpMessage,
  onStatus: onUdpStatus,
};
