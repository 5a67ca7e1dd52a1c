import type { Sondeur } from '../cockpitTypes';

// Seabed stand-ins for the simulator's tests: the viewer hands in the scene's terrain instead.
export const flatSeabed = (y: number): Sondeur => () => y;
/** Deepening by `grade` metres per metre towards the east. */
export const slopedSeabed = (y0: number, grade: number): Sondeur => (x) => y0 - grade * x;
/** Known only inside |x|, |z| ≤ half. */
export const boundedSeabed = (y: number, half: number): Sondeur => (x, z) =>
  Math.abs(x) <= half && Math.abs(z) <= half ? y : null;
export const unknownSeabed: Sondeur = () => null;

/** A fake monotonic clock: each call moves it on by ms and advances the simulator to it. */
export function frameClock(advance: (nowMs: number) => void, startMs = 1000) {
  let now = startMs;
  advance(now);
  return {
    tick(ms = 50) {
      now += ms;
      advance(now);
    },
    /** Frames of `frameMs` for `seconds` of simulated time. */
    run(seconds: number, frameMs = 50, each?: () => void) {
      for (let t = 0; t < seconds * 1000 - 1e-6; t += frameMs) {
        now += frameMs;
        advance(now);
        each?.();
      }
    },
    get now() {
      return now;
    },
  };
}
