import type { DatasetRow } from '../data';
import type { FrameOrigin } from '../geo';
import { applyTerrainStyle, parseTerrainStyle, type ImportResult, type TerrainMesh, type TerrainRowAnswer, type TerrainStyleTarget } from '../terrain';
import { layerFromRow, type FailedTerrain, type TerrainLayer } from './terrainLayer';

/** What the opening needs of the scene. */
export interface OpeningScene extends TerrainStyleTarget {
  addLayer(layerId: string, mesh: TerrainMesh, origin: FrameOrigin | null): void;
  setLayerVisible(layerId: string, visible: boolean): void;
  fitAll(): void;
  prechauffer(): Promise<void>;
  captureThumbnail(): Promise<Uint8Array>;
}

export interface OpenTerrainsSteps {
  scene: OpeningScene;
  projectId: string;
  loadTerrains(projectId: string, onProgress: (name: string, phase: string) => void): Promise<TerrainRowAnswer<ImportResult>[]>;
  saveThumbnail(projectId: string, png: Uint8Array): Promise<void>;
  /** False once the viewer has a new scene (or is gone): late results must not touch it. */
  sceneIsCurrent(): boolean;
  onProgress(name: string, phase: string): void;
  /** The terrains drawn and the rows that failed; called once, before the warm-up. */
  onTerrains(layers: TerrainLayer[], failed: FailedTerrain[]): void;
  /** Resolves once the scene has shown a frame drawn after the call. */
  afterDrawnFrame(): Promise<void>;
  /** The terrains are on screen: what waited for them (measurements) may come now. */
  onShown(): void;
}

/**
 * Rebuilds the project's terrains into the scene. Rejects only when the project's own
 * reads fail; a terrain that cannot be rebuilt comes back in the failed list.
 */
export async function openTerrains(steps: OpenTerrainsSteps): Promise<void> {
  const { scene, projectId } = steps;
  const answers = await steps.loadTerrains(projectId, steps.onProgress);
  if (!steps.sceneIsCurrent()) return;
  const layers: TerrainLayer[] = [];
  const failed: FailedTerrain[] = [];
  for (const answer of answers) {
    const row: DatasetRow = answer.row;
    if ('error' in answer) {
      failed.push({ id: row.id, name: row.name, message: answer.error });
      continue;
    }
    const { result } = answer;
    scene.addLayer(row.id, result.mesh, result.origin);
    const style = parseTerrainStyle(row, result.mesh);
    applyTerrainStyle(scene, row.id, style, style);
    if (row.visible === 0) scene.setLayerVisible(row.id, false);
    layers.push(layerFromRow(row, result, style));
  }
  if (layers.length > 0) scene.fitAll();
  steps.onTerrains(layers, failed);
  if (layers.length === 0) return;
  await scene.prechauffer().catch(() => undefined);
  // The terrain is shown first: the thumbnail's encoding holds the loop from drawing.
  await steps.afterDrawnFrame();
  if (!steps.sceneIsCurrent()) return;
  steps.onShown();
  // A scene missing a terrain must not replace a good thumbnail.
  if (failed.length > 0) return;
  try {
    await steps.saveThumbnail(projectId, await scene.captureThumbnail());
  } catch {
    // the project opens all the same
  }
}
