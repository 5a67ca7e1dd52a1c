import type { UdpLink, UdpMessage, UdpStatus } from '../udpCommands';

/** The host's UDP side played in a test: events go to every subscriber, in order, at once. */
export class FakeUdpLink implements UdpLink {
  readonly calls: string[] = [];
  readonly sent: { host: string; port: number; message: string }[] = [];
  /** Rejects the next start with this text, as the host does. */
  startFailure: string | null = null;
  /** Rejects sends once this many have gone through. */
  failSendsAfter = Infinity;
  private readonly messageHandlers = new Set<(m: UdpMessage) => void>();
  private readonly statusHandlers = new Set<(s: UdpStatus) => void>();
  private readonly listening = new Set<number>();

  async startListening(bindAddress: string, port: number): Promise<void> {
    this.calls.push(`start ${bindAddress}:${port}`);
    if (this.listening.has(port)) this.stopPort(port);
    if (this.startFailure !== null) {
      const text = this.startFailure;
      this.startFailure = null;
      throw text;
    }
    this.listening.add(port);
    this.status({ status: 'listening', bindAddress, port });
  }

  async stopListening(port: number): Promise<void> {
    this.calls.push(`stop ${port}`);
    this.stopPort(port);
  }

  async send(host: string, port: number, message: string): Promise<void> {
    if (this.sent.length >= this.failSendsAfter) throw `Failed to send to ${host}:${port}: Network is unreachable (os error 101)`;
    this.sent.push({ host, port, message });
  }

  async onMessage(handler: (m: UdpMessage) => void): Promise<() => void> {
    this.messageHandlers.add(handler);
    return () => this.messageHandlers.delete(handler);
  }

  async onStatus(handler: (s: UdpStatus) => void): Promise<() => void> {
    this.statusHandlers.add(handler);
    return () => this.statusHandlers.delete(handler);
  }

  message(port: number, text: string, receivedAtMs: number): void {
    for (const handler of [...this.messageHandlers]) handler({ text, receivedAtMs, port });
  }

  status(event: UdpStatus): void {
    for (const handler of [...this.statusHandlers]) handler(event);
  }

  /** A receive error ends the listener: "error" then "stopped". */
  receiveError(port: number, message?: string): void {
    this.status(message === undefined ? { status: 'error', port } : { status: 'error', port, message });
    this.stopPort(port);
  }

  get subscribers(): number {
    return this.messageHandlers.size + this.statusHandlers.size;
  }

  private stopPort(port: number): void {
    if (!this.listening.delete(port)) return;
    this.status({ status: 'stopped', port });
  }
}
