import type { EnuProjector } from '../../geo';
import type { VehicleState } from '../../fleet/vehicleState';
import { cameraPoseOnVehicle, type Mount, type Optics } from './cameraPose';
import type { CoverageFootprint } from './coverageFootprint';
import { computeCameraFootprint, type SampleHeight } from './footprint';
import { MAX_POLYGON_CELLS } from './PassGrid';

export type CoverageSkipReason = 'no-state' | 'invalid-nav' | 'no-projector' | 'no-camera-config' | 'no-footprint' | 'footprint-too-large';

/** The camera as coverage needs it; none while the vehicle has no enabled camera. */
export interface CoverageCamera {
  optics: Optics;
  mount: Mount;
  fovConeVisible: boolean;
}

export interface CoverageRecorderStats {
  tickAttempts: number;
  emittedCount: number;
  lastSampleAtMs: number | null;
  lastSkipReason: CoverageSkipReason | null;
}

export interface RecorderTimer {
  setInterval(tick: () => void, ms: number): unknown;
  clearInterval(handle: unknown): void;
}

export interface CoverageRecorderOptions {
  sampleIntervalMs?: number;
  maxGapMs?: number;
  maxPlausibleSpeedMPerS?: number;
  cellSizeM?: number;
  now?: () => number;
  timer?: RecorderTimer;
}

const globalTimer: RecorderTimer = {
  setInterval: (tick, ms) => setInterval(tick, ms),
  clearInterval: (handle) => clearInterval(handle as ReturnType<typeof setInterval>),
};

const EMPTY_STATS: CoverageRecorderStats = Object.freeze({ tickAttempts: 0, emittedCount: 0, lastSampleAtMs: null, lastSkipReason: null });

/** Samples a vehicle's camera footprint on the seabed while coverage records. */
export class CoverageRecorder {
  private readonly sampleIntervalMs: number;
  private readonly maxGapMs: number;
  private readonly maxSpeed: number;
  private readonly cellSizeM: number;
  private readonly now: () => number;
  private readonly timer: RecorderTimer;

  private stateProvider: (() => VehicleState | null) | null = null;
  private validityProvider: (() => boolean) | null = null;
  private sampleHeight: SampleHeight | null = null;
  private cameraProvider: (() => CoverageCamera | null) | null = null;
  private projectorProvider: (() => EnuProjector | null) | null = null;
  private onSample: ((footprint: CoverageFootprint) => void) | null = null;

  private handle: unknown = null;
  private nextSeq = 0;
  private last: { atMs: number; position: [number, number, number] } | null = null;
  private pending: CoverageFootprint[] = [];
  private stats: CoverageRecorderStats = EMPTY_STATS;

  constructor(options: CoverageRecorderOptions = {}) {
    this.sampleIntervalMs = options.sampleIntervalMs ?? 500;
    this.maxGapMs = options.maxGapMs ?? 3000;
    this.maxSpeed = options.maxPlausibleSpeedMPerS ?? 50;
    this.cellSizeM = options.cellSizeM ?? 0.5;
    this.now = options.now ?? Date.now;
    this.timer = options.timer ?? globalTimer;
  }

  setStateProvider(provider: (() => VehicleState | null) | null): void {
    this.stateProvider = provider;
  }

  setValidityProvider(provider: (() => boolean) | null): void {
    this.validityProvider = provider;
  }

  setSampleHeight(sampleHeight: SampleHeight | null): void {
    this.sampleHeight = sampleHeight;
  }

  setCameraConfigProvider(provider: (() => CoverageCamera | null) | null): void {
    this.cameraProvider = provider;
  }

  setProjectorProvider(provider: (() => EnuProjector | null) | null): void {
    this.projectorProvider = provider;
  }

  setOnSample(onSample: ((footprint: CoverageFootprint) => void) | null): void {
    this.onSample = onSample;
  }

  start(firstSeq = 0): void {
    this.stopTimer();
    this.nextSeq = firstSeq;
    this.last = null;
    this.stats = EMPTY_STATS;
    this.handle = this.timer.setInterval(() => this.tick(), this.sampleIntervalMs);
    this.tick();
  }

  stop(): void {
    this.stopTimer();
    this.last = null;
  }

  isRecording(): boolean {
    return this.handle !== null;
  }

  /** The footprints not yet stored; they are forgotten here. */
  drainPending(): CoverageFootprint[] {
    const drained = this.pending;
    this.pending = [];
    return drained;
  }

  /** Puts back footprints a store write could not take, ahead of the newer ones. */
  returnPending(footprints: readonly CoverageFootprint[]): void {
    if (footprints.length === 0) return;
    this.pending = [...footprints, ...this.pending].sort((a, b) => a.seq - b.seq);
  }

  /** A frozen snapshot, the same object until something changes. */
  getStats(): CoverageRecorderStats {
    return this.stats;
  }

  dispose(): void {
    this.stop();
    this.stateProvider = null;
    this.validityProvider = null;
    this.sampleHeight = null;
    this.cameraProvider = null;
    this.projectorProvider = null;
    this.onSample = null;
  }

  private stopTimer(): void {
    if (this.handle === null) return;
    this.timer.clearInterval(this.handle);
    this.handle = null;
  }

  private tick(): void {
    const attempts = this.stats.tickAttempts + 1;
    const skip = (reason: CoverageSkipReason) => {
      this.last = null;
      this.stats = Object.freeze({ ...this.stats, tickAttempts: attempts, lastSkipReason: reason });
    };
    const state = this.stateProvider?.() ?? null;
    if (!state) return skip('no-state');
    if (this.validityProvider && !this.validityProvider()) return skip('invalid-nav');
    const projector = this.projectorProvider?.() ?? null;
    if (!projector) return skip('no-projector');
    const camera = this.cameraProvider?.() ?? null;
    if (!camera) return skip('no-camera-config');
    const position = projector.toSceneLocal(state.lon, state.lat, -state.depth);
    const pose = cameraPoseOnVehicle({ position, headingDeg: state.headingDeg, pitchDeg: state.pitchDeg ?? 0, rollDeg: state.rollDeg ?? 0 }, camera.mount);
    const sampleHeight = this.sampleHeight ?? (() => null);
    const footprint = computeCameraFootprint(pose, camera.optics, sampleHeight);
    if (!footprint) return skip('no-footprint');
    if (cellCount(footprint.corners, this.cellSizeM) > MAX_POLYGON_CELLS) return skip('footprint-too-large');

    const now = this.now();
    const last = this.last;
    let connectedToPrev = false;
    if (last && now > last.atMs && now - last.atMs <= this.maxGapMs) {
      const moved = Math.hypot(position[0] - last.position[0], position[1] - last.position[1], position[2] - last.position[2]);
      connectedToPrev = moved / ((now - last.atMs) / 1000) <= this.maxSpeed;
    }
    const sample: CoverageFootprint = { seq: this.nextSeq++, timestampMs: now, corners: footprint.corners, connectedToPrev };
    this.last = { atMs: now, position };
    this.pending.push(sample);
    this.stats = Object.freeze({ tickAttempts: attempts, emittedCount: this.stats.emittedCount + 1, lastSampleAtMs: now, lastSkipReason: null });
    this.onSample?.(sample);
  }
}

function cellCount(corners: readonly (readonly number[])[], size: number): number {
  const xs = corners.map((c) => Math.floor(c[0] / size));
  const zs = corners.map((c) => Math.floor(c[2] / size));
  return (Math.max(...xs) - Math.min(...xs) + 1) * (Math.max(...zs) - Math.min(...zs) + 1);
}
