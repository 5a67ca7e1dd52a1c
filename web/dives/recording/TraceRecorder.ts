import { NO_FIX_AFTER_MS } from '../../fleet/fixAge';
import type { VehicleState } from '../../fleet/vehicleState';
import { checkpointStore as pageCheckpointStore, type CheckpointStore, type CheckpointTarget } from './checkpointStore';
import type { SessionVideo, TraceSample } from './types';

export const SAMPLE_INTERVAL_MS = 1000;
export const CHECKPOINT_INTERVAL_MS = 5000;

export interface TraceRecorderTimer {
  setInterval(tick: () => void, ms: number): unknown;
  clearInterval(handle: unknown): void;
}

export interface TraceRecorderOptions {
  store?: CheckpointStore;
  now?: () => number;
  timer?: TraceRecorderTimer;
}

const globalTimer: TraceRecorderTimer = {
  setInterval: (tick, ms) => setInterval(tick, ms),
  clearInterval: (handle) => clearInterval(handle as ReturnType<typeof setInterval>),
};

/** Turns a vehicle's drawn state into a track, one sample a second, checkpointed as it goes. */
export class TraceRecorder {
  private readonly store: CheckpointStore;
  private readonly now: () => number;
  private readonly timer: TraceRecorderTimer;

  private stateProvider: (() => VehicleState | null) | null = null;
  private handle: unknown = null;
  private samples: TraceSample[] = [];
  private gapNoted = false;
  private checkpointMark = 0;
  private lastCheckpointAt = 0;
  private debutMs: number | null = null;
  private sessionId: string | null = null;
  private video: SessionVideo | null = null;
  private videoSession: string | null = null;

  constructor(
    private readonly target: CheckpointTarget | null,
    options: TraceRecorderOptions = {},
  ) {
    this.store = options.store ?? pageCheckpointStore;
    this.now = options.now ?? Date.now;
    this.timer = options.timer ?? globalTimer;
  }

  setStateProvider(provider: (() => VehicleState | null) | null): void {
    this.stateProvider = provider;
  }

  start(intervalMs = SAMPLE_INTERVAL_MS): void {
    if (this.handle !== null) return;
    this.samples = [];
    this.gapNoted = false;
    this.checkpointMark = 0;
    this.setVideo(null);
    const now = this.now();
    this.debutMs = now;
    this.lastCheckpointAt = now;
    this.sessionId = this.target ? this.store.open(this.target) : null;
    this.handle = this.timer.setInterval(() => this.sample(), intervalMs);
    this.sample();
  }

  /** The samples taken; the session stays open when there are some, for the save or discard. */
  stop(): TraceSample[] {
    if (this.handle !== null) {
      this.halt();
      if (this.sessionId !== null && this.samples.length === 0) this.store.release(this.sessionId);
      this.sessionId = null;
    }
    return this.samples.slice();
  }

  /** Ends the recording with its rows left behind for recovery. */
  dispose(): void {
    if (this.handle === null) return;
    this.halt();
    if (this.sessionId !== null) this.store.release(this.sessionId);
    this.sessionId = null;
  }

  /** The staged video of this recording, named by every checkpoint written from now on. */
  setVideo(video: SessionVideo | null): void {
    this.video = video ? { ...video } : null;
    if (this.videoSession !== null) this.store.endVideo(this.videoSession);
    this.videoSession = null;
    if (this.video && this.sessionId !== null) {
      this.videoSession = this.sessionId;
      this.store.beginVideo(this.sessionId);
    }
  }

  isRecording(): boolean {
    return this.handle !== null;
  }

  getSampleCount(): number {
    return this.samples.length;
  }

  getDebutMs(): number | null {
    return this.handle !== null ? this.debutMs : null;
  }

  private halt(): void {
    this.timer.clearInterval(this.handle);
    this.handle = null;
    this.checkpoint();
  }

  private sample(): void {
    const state = this.stateProvider?.() ?? null;
    if (!state) return;
    const now = this.now();
    const fixAt = state.positionTimestamp ?? state.timestamp;
    if (now - fixAt > NO_FIX_AFTER_MS) {
      this.gapNoted = true;
      return;
    }
    const sample: TraceSample = {
      timestamp: now,
      lat: state.lat,
      lon: state.lon,
      depth: state.depth,
      headingDeg: state.headingDeg,
      pitchDeg: state.pitchDeg,
      rollDeg: state.rollDeg,
      speedKn: state.speedKn,
    };
    if (this.gapNoted && this.samples.length > 0) sample.gapBefore = true;
    this.gapNoted = false;
    this.samples.push(sample);
    if (now - this.lastCheckpointAt >= CHECKPOINT_INTERVAL_MS) this.checkpoint();
  }

  private checkpoint(): void {
    this.lastCheckpointAt = this.now();
    if (this.sessionId === null || this.samples.length <= this.checkpointMark) return;
    this.store.append(this.sessionId, this.samples[0].timestamp, this.samples.slice(this.checkpointMark), this.video);
    this.checkpointMark = this.samples.length;
  }
}
