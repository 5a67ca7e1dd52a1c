import type { WorkStage } from '../shell';

export interface NoTerrainState {
  /** Loaded, without error, and no terrain. */
  noTerrain: boolean;
  hasOrigin: boolean;
  receiving: boolean;
  stage: WorkStage;
  sitePanelFolded: boolean;
}

/**
 * What an empty viewport says: nothing while the scene has a frame to draw in; a link receiving on
 * the Monitor stage is told there is no terrain yet; otherwise the empty project's invitation.
 */
export function noTerrainHints(state: NoTerrainState): { empty: boolean; receivingWithoutTerrain: boolean } {
  const waiting = state.noTerrain && !state.hasOrigin;
  return {
    empty: waiting && state.sitePanelFolded && !state.receiving,
    receivingWithoutTerrain: waiting && state.receiving && state.stage === 'surveiller',
  };
}
