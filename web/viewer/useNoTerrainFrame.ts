import { useEffect, useRef } from 'react';
import { createEnuProjector, type EnuProjector, type FrameOrigin } from '../geo';

export const FIRST_FIT_MS = 400;

/**
 * Gives the scene its no-terrain frame (or takes it away) and, once per viewer, frames
 * the view 400 ms after the first one, when the grid has a size to fit.
 */
export function useNoTerrainFrame(
  scene: { fitAll(): void } | null,
  origin: FrameOrigin | null,
  setSansTerrain: (scene: object, projector: EnuProjector | null) => void,
): void {
  const fitted = useRef(false);
  const lon = origin?.lon;
  const lat = origin?.lat;
  useEffect(() => {
    if (!scene) return undefined;
    if (lon === undefined || lat === undefined) {
      setSansTerrain(scene, null);
      return undefined;
    }
    setSansTerrain(scene, createEnuProjector({ lon, lat, elevation: 0 }));
    if (fitted.current) return undefined;
    const timer = setTimeout(() => {
      fitted.current = true;
      scene.fitAll();
    }, FIRST_FIT_MS);
    return () => clearTimeout(timer);
  }, [scene, lon, lat, setSansTerrain]);
}
