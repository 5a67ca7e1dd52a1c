import { useEffect, useMemo, useRef } from 'react';
import { dbUpdateDatasetStyle, dbUpdateProjectLighting, setDatasetVisible } from '../data';
import { applyTerrainStyle, type TerrainStyle } from '../terrain';
import { applyLighting, type LightingSettings, type LightingTarget } from './lighting';
import { PendingWrites } from './pendingWrites';
import type { TerrainLayer } from './terrainLayer';

export const STYLE_WRITE_MS = 300;

export interface TerrainEditScene extends LightingTarget {
  setLayerVisible(layerId: string, visible: boolean): void;
}

export interface TerrainEdits {
  changerStyle(layerId: string, changed: Partial<TerrainStyle>): void;
  changerEclairage(changed: Partial<LightingSettings>): void;
  changeVisibility(layerId: string, visible: boolean): void;
  /** Writes every pending style and lighting change now; resolves once stored. */
  savePending(): Promise<void>;
}

interface EditInputs {
  projectId: string;
  scene: (TerrainEditScene & Parameters<typeof applyTerrainStyle>[0]) | null;
  lighting: { current: LightingSettings };
  terrains: readonly TerrainLayer[];
  setTerrains: (update: (layers: TerrainLayer[]) => TerrainLayer[]) => void;
}

const logWrite = (what: string) => (_key: string, error: unknown) => console.error(`Couldn't save ${what}`, error);

/**
 * Edits of the open project's look: applied to the scene and the lists at once, written
 * 300 ms after the last change (per terrain for styles), and flushed when the viewer goes.
 */
export function useTerrainEdits({ projectId, scene, lighting, terrains, setTerrains }: EditInputs): TerrainEdits {
  const styleWrites = useMemo(() => new PendingWrites(STYLE_WRITE_MS, logWrite("the terrain's style")), []);
  const lightingWrites = useMemo(() => new PendingWrites(STYLE_WRITE_MS, logWrite('the lighting')), []);
  const live = useRef({ scene, terrains });
  live.current = { scene, terrains };
  // Two changes before the next render must build on each other.
  const latestStyles = useRef(new Map<string, TerrainStyle>());

  useEffect(
    () => () => {
      void styleWrites.flush();
      void lightingWrites.flush();
    },
    [styleWrites, lightingWrites],
  );

  return useMemo<TerrainEdits>(
    () => ({
      changerStyle(layerId, changed) {
        const layer = live.current.terrains.find((t) => t.id === layerId);
        if (!layer) return;
        const style = { ...(latestStyles.current.get(layerId) ?? layer.style), ...changed };
        latestStyles.current.set(layerId, style);
        // Taken now: a later change to the same terrain replaces this write, never edits it.
        const json = JSON.stringify(style);
        styleWrites.schedule(layerId, () => dbUpdateDatasetStyle(layerId, json));
        setTerrains((layers) => layers.map((t) => (t.id === layerId ? { ...t, style } : t)));
        if (live.current.scene) applyTerrainStyle(live.current.scene, layerId, style, changed);
      },
      changerEclairage(changed) {
        const next = { ...lighting.current, ...changed };
        lighting.current = next;
        const json = JSON.stringify(next);
        lightingWrites.schedule('lighting', () => dbUpdateProjectLighting(projectId, json));
        if (live.current.scene) applyLighting(live.current.scene, next, changed);
      },
      changeVisibility(layerId, visible) {
        setTerrains((layers) => layers.map((t) => (t.id === layerId ? { ...t, visible } : t)));
        live.current.scene?.setLayerVisible(layerId, visible);
        setDatasetVisible(layerId, visible).catch((error: unknown) => console.error("Couldn't save the terrain's visibility", error));
      },
      savePending: () => Promise.all([styleWrites.flush(), lightingWrites.flush()]).then(() => undefined),
    }),
    [projectId, lighting, setTerrains, styleWrites, lightingWrites],
  );
}
