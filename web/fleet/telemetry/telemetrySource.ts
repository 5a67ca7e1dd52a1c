import { buildVehicleState, emptyAccumulator, mergeTelemetryFields, type TelemetryAccumulator } from '../nmea/accumulator';
import { normalizeDegrees } from '../nmea/fields';
import type { ParseKind } from '../nmea/parsedFields';
import type { NmeaParserRegistry } from '../nmea/registry';
import { createTelemetryRegistry } from '../nmea/telemetryParsers';
import { STALE_AFTER_MS } from '../fixAge';
import { hostUdpLink, type UdpLink, type UdpMessage, type UdpStatus } from '../udp/udpCommands';
import type { VehicleState } from '../vehicleState';
import { interpolatedState, type Sample } from './renderState';

export const RATE_WINDOW_MS = 5000;
export const MONITOR_LOG_LENGTH = 200;

export type SourceStatus = 'disconnected' | 'listening' | 'error';
export type LinkState = 'receiving' | 'error' | 'disconnected' | 'listening' | 'stale';

export interface MonitorEntry {
  text: string;
  atMs: number;
  outcome: ParseKind;
}

export interface TelemetryStats {
  totalPackets: number;
  invalidPackets: number;
  packetsPerSecond: number;
  lastPacketAgoMs: number | null;
  lastPositionAgoMs: number | null;
}

export type DemoProvider = (nowMs: number) => VehicleState;

export interface TelemetrySourceOptions {
  link?: UdpLink;
  now?: () => number;
}

/** A link counts as on unless it is off or failed. */
export const isLinkOn = (state: LinkState): boolean => state !== 'disconnected' && state !== 'error';

function failureText(error: unknown): string {
  if (typeof error === 'string') return error;
  return error instanceof Error ? error.message : String(error);
}

/** One vehicle's live link: listens on its UDP port, parses what arrives and keeps the latest states. */
export class TelemetrySource {
  readonly vehicleId: string;
  status: SourceStatus = 'disconnected';
  errorMessage: string | null = null;
  port: number | null = null;
  bindAddress: string | null = null;
  /** When this port's "listening" event arrived; null while not listening. */
  listeningSinceMs: number | null = null;
  lastRealPacketAtMs: number | null = null;
  totalPackets = 0;
  invalidPackets = 0;
  latestSample: Sample | null = null;
  previousSample: Sample | null = null;

  private acc: TelemetryAccumulator = emptyAccumulator();
  private readonly registry: NmeaParserRegistry = createTelemetryRegistry();
  private recentPacketTimestamps: number[] = [];
  private monitorLog: MonitorEntry[] = [];
  private demoProvider: DemoProvider | null = null;
  private readonly link: UdpLink;
  private readonly now: () => number;
  private unsubscribers: (() => void)[] = [];
  private subscribing: Promise<void> | null = null;
  private subscription = 0;

  constructor(vehicleId: string, options: TelemetrySourceOptions = {}) {
    this.vehicleId = vehicleId;
    this.link = options.link ?? hostUdpLink;
    this.now = options.now ?? Date.now;
  }

  /** Listens on the port; "listening" follows the host's event, a failure is kept and rethrown. */
  async start(bindAddress: string, port: number): Promise<void> {
    await this.subscribe();
    this.port = port;
    this.bindAddress = bindAddress;
    this.lastRealPacketAtMs = null;
    this.listeningSinceMs = null;
    this.monitorLog = [];
    this.acc = emptyAccumulator();
    this.status = 'disconnected';
    this.errorMessage = null;
    try {
      await this.link.startListening(bindAddress, port);
    } catch (error) {
      this.status = 'error';
      this.errorMessage = failureText(error);
      throw error;
    }
  }

  async stop(): Promise<void> {
    const port = this.port;
    try {
      if (port !== null) await this.link.stopListening(port);
    } finally {
      this.unsubscribe();
      this.status = 'disconnected';
      this.errorMessage = null;
      this.port = null;
      this.listeningSinceMs = null;
    }
  }

  dispose(): void {
    this.unsubscribe();
    if (this.status !== 'disconnected' && this.port !== null) void this.link.stopListening(this.port).catch(() => undefined);
  }

  getConnectionStatus(now = this.now()): LinkState {
    if (this.demoProvider) return 'receiving';
    if (this.status === 'error') return 'error';
    if (this.status === 'disconnected') return 'disconnected';
    if (this.lastRealPacketAtMs === null) return 'listening';
    if (now - this.lastRealPacketAtMs > STALE_AFTER_MS) return 'stale';
    return 'receiving';
  }

  getErrorMessage(): string | null {
    return this.errorMessage;
  }

  isDemo(): boolean {
    return this.demoProvider !== null;
  }

  setDemoProvider(provider: DemoProvider | null): void {
    this.demoProvider = provider;
  }

  getLatestVehicleState(): VehicleState | null {
    if (this.demoProvider) return this.demoProvider(this.now());
    return this.latestSample?.state ?? null;
  }

  getRenderState(now = this.now()): VehicleState | null {
    if (this.demoProvider) return this.demoProvider(now);
    return interpolatedState(this.previousSample, this.latestSample, now);
  }

  getMonitorLog(): readonly MonitorEntry[] {
    return this.monitorLog;
  }

  getStats(now = this.now()): TelemetryStats {
    const latest = this.latestSample;
    return {
      totalPackets: this.totalPackets,
      invalidPackets: this.invalidPackets,
      packetsPerSecond: this.recentPacketTimestamps.length / (RATE_WINDOW_MS / 1000),
      lastPacketAgoMs: latest ? now - latest.atMs : null,
      lastPositionAgoMs: latest ? now - (latest.state.positionTimestamp ?? latest.atMs) : null,
    };
  }

  setTestPosition(lat: number, lon: number, depth: number, headingDeg: number): void {
    const now = this.now();
    const state: VehicleState = {
      vehicleId: this.vehicleId,
      timestamp: now,
      lat,
      lon,
      depth,
      hasDepth: true,
      headingDeg: normalizeDegrees(headingDeg),
      pitchDeg: null,
      rollDeg: null,
      speedKn: null,
      source: 'manual',
    };
    this.previousSample = this.latestSample;
    this.latestSample = { state, atMs: now };
  }

  sendRaw(host: string, port: number, message: string): Promise<void> {
    return this.link.send(host, port, message);
  }

  private handleMessage(message: UdpMessage): void {
    if (message.port !== this.port) return;
    const at = message.receivedAtMs;
    this.lastRealPacketAtMs = at;
    this.totalPackets++;
    // Trimmed only on arrival: during silence the rate keeps its last value.
    const window = this.recentPacketTimestamps;
    window.push(at);
    let old = 0;
    while (old < window.length && window[old] < at - RATE_WINDOW_MS) old++;
    if (old > 0) window.splice(0, old);

    const result = this.registry.parse(message.text);
    this.monitorLog.unshift({ text: message.text, atMs: at, outcome: result.kind });
    if (this.monitorLog.length > MONITOR_LOG_LENGTH) this.monitorLog.length = MONITOR_LOG_LENGTH;
    if (result.kind !== 'ok') {
      this.invalidPackets++;
      return;
    }
    this.acc = mergeTelemetryFields(this.acc, result.fields, at);
    const state = buildVehicleState(this.acc, at, result.sentenceId, this.vehicleId);
    if (!state) return;
    // A datagram without a position keeps the previous sample, so the drawn position still
    // reaches the latest fix one interval after it.
    const latest = this.latestSample;
    const samePosition = latest !== null && state.positionTimestamp !== undefined && state.positionTimestamp === latest.state.positionTimestamp;
    if (!samePosition) this.previousSample = latest;
    this.latestSample = { state, atMs: at };
  }

  private handleStatus(event: UdpStatus): void {
    if (event.port !== this.port) return;
    if (event.status === 'listening') {
      this.status = 'listening';
      this.errorMessage = null;
      this.listeningSinceMs = this.now();
    } else if (event.status === 'stopped') {
      this.status = 'disconnected';
      this.listeningSinceMs = null;
    } else {
      this.status = 'error';
      this.errorMessage = event.message ?? 'Unknown UDP error.';
    }
  }

  private subscribe(): Promise<void> {
    if (!this.subscribing) {
      const subscription = ++this.subscription;
      this.subscribing = (async () => {
        const offs = [await this.link.onMessage((m) => this.handleMessage(m)), await this.link.onStatus((s) => this.handleStatus(s))];
        // Unsubscribed while the host was still answering: let go at once.
        if (subscription !== this.subscription) for (const off of offs) off();
        else this.unsubscribers.push(...offs);
      })();
      this.subscribing.catch(() => {
        if (subscription === this.subscription) this.subscribing = null;
      });
    }
    return this.subscribing;
  }

  private unsubscribe(): void {
    this.subscription++;
    this.subscribing = null;
    for (const off of this.unsubscribers.splice(0)) off();
  }
}
