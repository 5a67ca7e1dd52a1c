import { tickIntervalMs } from '../simulator/tickInterval';
import type { SendText } from '../simulator/telemetrySimulator';
import type { VehicleState } from '../vehicleState';
import { broadcastSentences } from './broadcastSentences';

export const NO_STATE_TEXT = 'No vehicle position available yet -- start listening, run the simulator, or replay a trace first.';

export interface BroadcasterConfig {
  targetHost: string;
  targetPort: number;
  sendRateHz: number;
}

export const DEFAULT_BROADCASTER_CONFIG: Readonly<BroadcasterConfig> = Object.freeze({ targetHost: '127.0.0.1', targetPort: 29501, sendRateHz: 1 });

function failureText(error: unknown): string {
  if (typeof error === 'string') return error;
  return error instanceof Error ? error.message : String(error);
}

/** Re-sends the vehicle's drawn state as GGA, HDT, VTG and DPT. */
export class NmeaBroadcaster {
  private config: BroadcasterConfig | null = null;
  private lastTick: VehicleState | null = null;
  private lastError: string | null = null;
  private timer: ReturnType<typeof setInterval> | null = null;

  /** `getState` gives the vehicle's drawn state now, whatever produced it. */
  constructor(
    private readonly getState: () => VehicleState | null,
    private readonly send: SendText,
    private readonly now: () => number = Date.now,
  ) {}

  start(config: BroadcasterConfig): void {
    this.stop();
    this.config = config;
    this.lastError = null;
    // A new broadcast has sent nothing yet: the last one's position is not shown as its own.
    this.lastTick = null;
    void this.step();
    this.timer = setInterval(() => void this.step(), tickIntervalMs(config.sendRateHz));
  }

  stop(): void {
    if (this.timer !== null) clearInterval(this.timer);
    this.timer = null;
  }

  isRunning(): boolean {
    return this.timer !== null;
  }

  /** The running broadcast's target and rate, else the last one's; null before any. */
  getConfig(): Readonly<BroadcasterConfig> | null {
    return this.config;
  }

  getLastTick(): VehicleState | null {
    return this.lastTick;
  }

  getLastError(): string | null {
    return this.lastError;
  }

  async step(): Promise<void> {
    const config = this.config;
    if (!config) return;
    const state = this.getState();
    if (!state) {
      this.lastError = NO_STATE_TEXT;
      return;
    }
    try {
      for (const sentence of broadcastSentences(state, this.now())) await this.send(config.targetHost, config.targetPort, sentence);
      // Only a state whose sentences all left is shown as sent.
      this.lastTick = state;
      this.lastError = null;
    } catch (error) {
      this.lastError = failureText(error);
    }
  }
}
