// The dotted track of a replay ghost: which samples extend it, which start a
// new run, and which mean the replay jumped and the track starts over.

export interface TrackPoint {
  x: number;
  y: number;
  z: number;
}

/** The run store the track keeps its points in (the vehicles' trail buffer). */
export interface TrailStore {
  ajouter(point: TrackPoint): void;
  couper(): void;
  vider(): void;
  dernier(): TrackPoint | null | undefined;
  lesTroncons(): readonly (readonly TrackPoint[])[];
  nombreDePoints(): number;
}

export interface GhostSample extends TrackPoint {
  /** Replay time, ms. */
  t: number;
  /** Time of the position fix, ms, when known. */
  fix?: number;
  /** The frame's monotonic time stamp, ms. */
  mur?: number;
}

export const GHOST_TRAIL_POINTS = 6000;
export const JUMP_MS = 30_000;
export const MIN_STEP_M = 1;
export const MAX_REPLAY_SPEED = 12;
export const STALE_FIX_MS = 5000;

export type TrailDecision = 'ignore' | 'restart' | 'resume' | 'cut' | 'add';

const finite = (s: GhostSample) => Number.isFinite(s.t) && Number.isFinite(s.x) && Number.isFinite(s.y) && Number.isFinite(s.z);

/** What a sample does to the track, given the previous sample and the last track point. */
export function trailDecision(sample: GhostSample, previous: GhostSample | null, last: TrackPoint | null | undefined): TrailDecision {
  if (!finite(sample)) return 'ignore';
  if (previous) {
    const dt = sample.t - previous.t;
    if (dt < 0) return 'restart';
    if (dt > JUMP_MS) {
      const w = sample.mur !== undefined && previous.mur !== undefined ? sample.mur - previous.mur : NaN;
      // Replay time may run at most 12 times faster than the wall clock and still count as playing.
      return w > 0 && dt <= w * MAX_REPLAY_SPEED ? 'resume' : 'restart';
    }
  }
  if (sample.t - (sample.fix ?? sample.t) > STALE_FIX_MS) return 'cut';
  if (last && Math.hypot(sample.x - last.x, sample.y - last.y, sample.z - last.z) < MIN_STEP_M) return 'ignore';
  return 'add';
}

export class GhostTrail {
  readonly #store: TrailStore;
  #previous: GhostSample | null = null;

  constructor(store: TrailStore) {
    this.#store = store;
  }

  /** Feeds one sample; true when the track changed. */
  jouer(sample: GhostSample): boolean {
    const decision = trailDecision(sample, this.#previous, this.#store.dernier());
    if (decision === 'ignore' && !finite(sample)) return false;
    // Kept in one object: a replay feeds a sample every frame.
    const previous = (this.#previous ??= { t: 0, x: 0, y: 0, z: 0 });
    previous.t = sample.t;
    previous.x = sample.x;
    previous.y = sample.y;
    previous.z = sample.z;
    previous.fix = sample.fix;
    previous.mur = sample.mur;
    const point = { x: sample.x, y: sample.y, z: sample.z };
    switch (decision) {
      case 'restart':
        this.#store.vider();
        this.#store.ajouter(point);
        return true;
      case 'resume':
        this.#store.couper();
        this.#store.ajouter(point);
        return true;
      case 'cut':
        this.#store.couper();
        return false;
      case 'add':
        this.#store.ajouter(point);
        return true;
      default:
        return false;
    }
  }

  vider(): void {
    this.#store.vider();
    this.#previous = null;
  }

  lesTroncons(): readonly (readonly TrackPoint[])[] {
    return this.#store.lesTroncons();
  }

  nombreDePoints(): number {
    return this.#store.nombreDePoints();
  }
}
