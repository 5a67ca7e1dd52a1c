import { useLayoutEffect, type RefObject } from 'react';
import type { OcclusionTarget } from './measureOcclusion';
import { watchOcclusion } from './watchOcclusion';

/** The occlusion glue for the viewer's viewport, for as long as it and its scene last. */
export function useOcclusion(viewportRef: RefObject<HTMLElement | null>, scene: OcclusionTarget | null): void {
  useLayoutEffect(() => {
    const viewport = viewportRef.current;
    return viewport ? watchOcclusion(viewport, scene) : undefined;
  }, [viewportRef, scene]);
}
