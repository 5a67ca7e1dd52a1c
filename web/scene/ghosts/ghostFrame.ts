import type { GhostRenderer, PlacedGhostSample } from './GhostRenderer';

// The ghosts' share of a frame: each ghost's replay state, placed; one that
// fails is hidden for this frame only. Gives back the samples placed.

export const GHOST_STATE_FAILED = 'Replay ghost state failed -- hiding it this frame.';

export interface GhostFrameRecord {
  /** The ghost's replay state in scene coordinates (true heights), or none. */
  etat(): PlacedGhostSample | null;
  exaggeration: number;
}

export function placeGhosts(
  renderer: Pick<GhostRenderer, 'placer'>,
  records: ReadonlyMap<string, GhostFrameRecord>,
  now: number,
  log: (line: string, error: unknown) => void = (line, error) => console.warn(line, error),
  placed = new Map<string, PlacedGhostSample>(),
): Map<string, PlacedGhostSample> {
  placed.clear();
  for (const [id, record] of records) {
    let sample: PlacedGhostSample | null;
    try {
      sample = record.etat();
    } catch (error) {
      log(GHOST_STATE_FAILED, error);
      renderer.placer(id, null, record.exaggeration, now);
      continue;
    }
    renderer.placer(id, sample, record.exaggeration, now);
    if (sample) placed.set(id, sample);
  }
  return placed;
}
