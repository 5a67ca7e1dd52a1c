import { useEffect, useRef } from 'react';
import { createEnuProjector, type FrameOrigin } from '../geo';
import type { SceneManager } from '../scene';

export const FIRST_FIT_MS = 400;

/**
 * Gives the scene its no-terrain frame (or takes it away) and, once per viewer, frames
 * the view 400 ms after the first one, when the grid has a size to fit.
 */
export function useNoTerrainFrame(
  scene: Pick<SceneManager, 'fitAll' | 'setSansTerrain'> | null,
  origin: FrameOrigin | null,
): void {
  const fitted = useRef(false);
  const lon = origin?.lon;
  const lat = origin?.lat;
  useEffect(() => {
    if (!scene) return undefined;
    if (lon === undefined || lat === undefined) {
      scene.setSansTerrain(null);
      return undefined;
    }
    // A step of 0 lets the grid choose its own.
    scene.setSansTerrain({ projecteur: createEnuProjector({ lon, lat, elevation: 0 }), pasM: 0 });
    if (fitted.current) return undefined;
    const timer = setTimeout(() => {
      fitted.current = true;
      scene.fitAll();
    }, FIRST_FIT_MS);
    return () => clearTimeout(timer);
  }, [scene, lon, lat]);
}
