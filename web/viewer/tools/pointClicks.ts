import { sceneHeightToElevation } from '../../dives';
import { createEnuProjector } from '../../geo';
import type { NewPoiFields, Poi } from '../../pois';
import type { SceneManager } from '../../scene';
import { sampleTerrainHeight } from '../../terrain';
import type { Panel, ViewerSelection } from '../selection/selectionTypes';
import type { TerrainLayer } from '../terrainLayer';

/** A click on a terrain or on the surrounding seabed, as the scene reports it. */
export type TerrainHit = Parameters<NonNullable<Parameters<SceneManager['setOnTerrainClickForPoi']>[0]>>[0];

/** What the clicks on the view read and call. */
export interface PointClickDeps {
  projectId(): string;
  terrains(): readonly Pick<TerrainLayer, 'id' | 'mesh' | 'origin'>[];
  createPoi(fields: NewPoiFields): Promise<Poi>;
  /** Appends the point to the window's list and selects it. */
  append(poi: Poi): void;
  setChoice(ids: Iterable<string>): void;
  toggleChoice(id: string): void;
  setPointTool(mode: 'select' | 'add'): void;
  openUnlessFixed(panel: Panel): void;
  choisir(selection: ViewerSelection): void;
  clearSelectedPoi(): void;
  afficher(texte: string): void;
}

const messageOf = (error: unknown) => (error instanceof Error ? error.message : String(error));

/** The shown (geodetic) elevation under a click: the surrounding seabed's own, else the clicked terrain's, none off its grid. */
export function clickedElevation(hit: TerrainHit, terrain: Pick<TerrainLayer, 'mesh' | 'origin'>): number | null {
  if (hit.source === 'gebco') return hit.hitElevation;
  const height = sampleTerrainHeight(terrain.mesh.heightGrid, hit.localX, hit.localZ);
  if (height === null || !Number.isFinite(height)) return null;
  return sceneHeightToElevation(createEnuProjector(terrain.origin), hit.localX, hit.localZ, height);
}

/** Placing a point with a click, and choosing points on their markers. */
export function createPointClicks(deps: PointClickDeps) {
  // A second click while the first point is being written would place two.
  let placing = false;

  async function terrainClick(hit: TerrainHit): Promise<void> {
    const terrain = deps.terrains().find((t) => t.id === hit.layerId);
    if (!terrain?.origin || placing) return;
    const elevation = clickedElevation(hit, terrain);
    placing = true;
    let poi: Poi;
    try {
      poi = await deps.createPoi({
        projectId: deps.projectId(),
        latitude: hit.lat,
        longitude: hit.lon,
        elevation: elevation ?? 0,
        terrainElevation: elevation,
        sourceDatasetId: hit.layerId,
        origin: 'manual',
      });
    } catch (error) {
      // The tool stays armed for another try.
      deps.afficher(`Couldn't place the point · ${messageOf(error)}`);
      return;
    } finally {
      placing = false;
    }
    deps.append(poi);
    deps.setChoice([]);
    deps.setPointTool('select');
    deps.openUnlessFixed('poi');
  }

  function markerClick(id: string, keys: { ctrl: boolean }): void {
    if (keys.ctrl) {
      deps.toggleChoice(id);
      return;
    }
    deps.setChoice([]);
    deps.choisir({ type: 'poi', id });
  }

  return { terrainClick, markerClick, backgroundClick: () => deps.clearSelectedPoi() };
}
