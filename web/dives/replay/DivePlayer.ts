import type { VehicleState } from '../../fleet/vehicleState';
import type { Dive } from '../dives';
import { cleanSpeed, ReplayClock, wallClock, type Clock } from './clock';
import { TraceReplayer } from './TraceReplayer';

interface TrackReader {
  replayer: TraceReplayer;
  offsetMs: number;
  durationMs: number;
}

export interface TrackBounds {
  debutMs: number;
  finMs: number;
}

/** One clock for a whole dive: every track replayed at once, each from its own start. */
export class DivePlayer {
  readonly debutMs: number;
  readonly finMs: number;
  private readonly readers = new Map<string, TrackReader>();
  private readonly clock: ReplayClock;
  private readonly listeners = new Set<() => void>();
  private disposed = false;
  private endNoticePending = false;

  constructor(
    readonly plongee: Dive,
    now: Clock = wallClock,
  ) {
    this.clock = new ReplayClock(now);
    this.debutMs = plongee.debutMs;
    this.finMs = Math.max(plongee.finMs, plongee.debutMs);
    for (const trace of plongee.traces) {
      const replayer = new TraceReplayer(`fantome:${trace.id}`, now);
      replayer.loadTrace(trace);
      const start = trace.points.length > 0 ? trace.points[0].timestamp : this.debutMs;
      this.readers.set(trace.id, { replayer, offsetMs: start - this.debutMs, durationMs: replayer.getDurationMs() });
    }
  }

  getDurationMs(): number {
    return this.finMs - this.debutMs;
  }

  /** Reaching the end stops the clock there and tells the listeners once. */
  getElapsedMs(): number {
    const duration = this.getDurationMs();
    const elapsed = Math.max(this.clock.elapsed(), 0);
    if (this.clock.isRunning() && elapsed >= duration) {
      this.clock.set(duration, false);
      this.noticeEnd();
      return duration;
    }
    return Math.min(elapsed, duration);
  }

  etat(trackId: string): VehicleState | null {
    if (this.disposed) return null;
    const reader = this.readers.get(trackId);
    if (!reader) return null;
    const local = this.getElapsedMs() - reader.offsetMs;
    if (local < 0) return null;
    return reader.replayer.getRenderStateAt(Math.min(local, reader.durationMs));
  }

  bornesDe(trackId: string): TrackBounds | null {
    const reader = this.readers.get(trackId);
    return reader ? { debutMs: reader.offsetMs, finMs: reader.offsetMs + reader.durationMs } : null;
  }

  play(): void {
    if (this.disposed || this.getDurationMs() === 0) return;
    const elapsed = this.getElapsedMs();
    this.clock.set(elapsed >= this.getDurationMs() ? 0 : elapsed, true);
    this.notify();
  }

  pause(): void {
    this.clock.set(this.getElapsedMs(), false);
    this.notify();
  }

  isPlaying(): boolean {
    this.getElapsedMs();
    return this.clock.isRunning();
  }

  seekTo(ms: number): void {
    const target = Number.isFinite(ms) ? ms : 0;
    this.clock.set(Math.min(Math.max(target, 0), this.getDurationMs()), this.clock.isRunning());
    this.notify();
  }

  setVitesse(x: number): void {
    this.clock.setSpeed(cleanSpeed(x), this.getDurationMs());
    this.notify();
  }

  getVitesse(): number {
    return this.clock.getSpeed();
  }

  surChangement(listener: () => void): () => void {
    this.listeners.add(listener);
    return () => this.listeners.delete(listener);
  }

  dispose(): void {
    this.disposed = true;
    this.clock.set(this.getElapsedMs(), false);
    this.listeners.clear();
    for (const reader of this.readers.values()) reader.replayer.dispose();
  }

  private notify(): void {
    if (this.disposed) return;
    for (const listener of [...this.listeners]) listener();
  }

  private noticeEnd(): void {
    if (this.endNoticePending) return;
    this.endNoticePending = true;
    queueMicrotask(() => {
      this.endNoticePending = false;
      this.notify();
    });
  }
}
