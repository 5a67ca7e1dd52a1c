import type { TerrainRowAnswer } from '../data';
import type { ImportResult } from '../terrain';

export type LoadTerrains = (
  projectId: string,
  onProgress: (name: string, phase: string) => void,
) => Promise<TerrainRowAnswer<ImportResult>[]>;

export interface TerrainLoadAhead {
  /** The load started ahead, for the first scene only; a later scene loads afresh. */
  take(): Promise<TerrainRowAnswer<ImportResult>[]> | null;
  /** Resolves once a worker rebuilds a terrain or the load is over, whichever comes first. */
  running: Promise<void>;
}

/**
 * Starts rebuilding the terrains before the scene exists. Getting a drawing context can hold the
 * page for a while; made once the worker tiles, that wait overlaps the tiling instead of preceding it.
 */
export function startTerrainLoadAhead(
  load: LoadTerrains,
  projectId: string,
  onProgress: (name: string, phase: string) => void,
): TerrainLoadAhead {
  let markRunning!: () => void;
  const running = new Promise<void>((resolve) => (markRunning = resolve));
  let answers: Promise<TerrainRowAnswer<ImportResult>[]> | null = load(projectId, (name, phase) => {
    markRunning();
    onProgress(name, phase);
  });
  // Whoever takes it sees a failure; until then it must not count as unhandled.
  answers.then(markRunning, markRunning);
  return {
    take() {
      const taken = answers;
      answers = null;
      return taken;
    },
    running,
  };
}
