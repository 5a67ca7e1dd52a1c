// The fixed order of one frame of the render loop. Features fill their step's
// body by name; the order lives here only.

export const FRAME_STEPS = [
  { name: 'stopWhenDisposed', own: true },
  { name: 'clock', own: true },
  { name: 'frameRate', own: true },
  { name: 'pivotGlide' },
  { name: 'orbitControls' },
  { name: 'terrainCursor' },
  { name: 'levelOfDetail', everyMs: 150 },
  { name: 'adaptiveGrid', everyMs: 150 },
  { name: 'fog' },
  { name: 'cameraPath' },
  { name: 'waveOverlay' },
  { name: 'currentArrows' },
  { name: 'boatProp' },
  { name: 'vehicles' },
  { name: 'ghosts' },
  // After vehicles and ghosts: it sizes itself from the positions they collect.
  { name: 'noTerrainGrid', everyMs: 150 },
  { name: 'coverage' },
  { name: 'relativeNavigation' },
  { name: 'seaAnimation' },
  { name: 'measurementLabels' },
  { name: 'poiMarkers', failure: 'POI markers update failed -- markers may be stale.' },
  { name: 'depthRuler' },
  { name: 'realisticView' },
  { name: 'draw' },
  { name: 'nextFrame', own: true },
] as const satisfies readonly { name: string; own?: true; everyMs?: number; failure?: string }[];

type StepEntry = (typeof FRAME_STEPS)[number];
/** A step whose body a feature supplies; the others are the loop's own. */
export type FrameStepName = Exclude<StepEntry, { own: true }>['name'];

export interface FrameTime {
  /** The page's monotonic clock, ms. */
  now: number;
  frameTimeMs: number;
  /** Frame time in seconds, at most 0.25 s, for animations. */
  dt: number;
}

export type FrameStepBody = (frame: FrameTime) => void;

export const THROTTLE_MS = 150;
export const MAX_ANIMATION_DT = 0.25;

interface Slot {
  name: FrameStepName;
  everyMs: number;
  lastRun: number;
  body: FrameStepBody | null;
  failed: boolean;
  /** The line a failure is logged with, where the step has its own. */
  failure: string | null;
}

/**
 * The bodies of the loop's steps, run in the table's order. Each runs on its own,
 * so one failing feature never stops the others or the loop; its first failure
 * is logged once.
 */
export class FrameSteps {
  readonly #slots: Slot[] = FRAME_STEPS.filter((s): s is Exclude<StepEntry, { own: true }> => !('own' in s)).map(
    (s) => ({
      name: s.name,
      everyMs: 'everyMs' in s ? s.everyMs : 0,
      lastRun: -Infinity,
      body: null,
      failed: false,
      failure: 'failure' in s ? s.failure : null,
    }),
  );
  readonly #log: (line: string, error: unknown) => void;

  constructor(log: (line: string, error: unknown) => void = (line, error) => console.error(line, error)) {
    this.#log = log;
  }

  /** Sets the body of a step, replacing the one it had. */
  define(name: FrameStepName, body: FrameStepBody | null): void {
    const slot = this.#slots.find((s) => s.name === name)!;
    slot.body = body;
    slot.failed = false;
  }

  /** Runs every defined body once, in order; throttled ones at most once per their interval. */
  run(frame: FrameTime): void {
    for (const slot of this.#slots) {
      if (!slot.body) continue;
      if (slot.everyMs > 0) {
        if (frame.now - slot.lastRun < slot.everyMs) continue;
        slot.lastRun = frame.now;
      }
      try {
        slot.body(frame);
      } catch (error) {
        if (!slot.failed) {
          slot.failed = true;
          this.#log(slot.failure ?? `[Velmora3] Frame step "${slot.name}" failed -- the view goes on without it and tries again each frame.`, error);
        }
        continue;
      }
      slot.failed = false;
    }
  }
}
