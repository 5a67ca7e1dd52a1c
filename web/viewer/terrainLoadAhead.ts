import type { ImportResult, TerrainRowAnswer } from '../terrain';

export type LoadTerrains = (
  projectId: string,
  onProgress: (name: string, phase: string) => void,
) => Promise<TerrainRowAnswer<ImportResult>[]>;

export interface TerrainLoadAhead {
  /** The load started ahead, for the first scene only; a later scene loads afresh. */
  take(): Promise<TerrainRowAnswer<ImportResult>[]> | null;
  /** Resolves once the load is over, whether it succeeded or not. */
  over: Promise<void>;
}

/**
 * Starts rebuilding the terrains before the scene exists. Getting a drawing context holds the
 * page until the GPU process is free; made while the workers tile, that wait held their messages
 * and their "done" too, so the scene is made once they are through.
 */
export function startTerrainLoadAhead(
  load: LoadTerrains,
  projectId: string,
  onProgress: (name: string, phase: string) => void,
): TerrainLoadAhead {
  let answers: Promise<TerrainRowAnswer<ImportResult>[]> | null = load(projectId, onProgress);
  // Whoever takes it sees a failure; until then it must not count as unhandled.
  const over = answers.then(
    () => undefined,
    () => undefined,
  );
  return {
    take() {
      const taken = answers;
      answers = null;
      return taken;
    },
    over,
  };
}
