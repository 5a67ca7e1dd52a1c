import type { CesiumWidget } from 'cesium';

// The engine hangs, on the index arrays its terrain tiles share for the life of the page, one
// index buffer per context, and never drops a destroyed context's. Each globe closed would keep
// its context, its canvas and its buffers alive through them.

export interface SharedIndices {
  indexBuffers?: Record<string, unknown>;
}

interface TileSurface {
  forEachLoadedTile(visit: (tile: { data?: { mesh?: { indices?: SharedIndices } } }) => void): void;
}

interface EngineInternals {
  scene: { context?: { id?: string }; globe?: { _surface?: TileSurface } };
}

/** What to forget once `widget` is destroyed: its context and the index arrays its tiles draw with. */
export function sharedIndexBuffersOf(widget: CesiumWidget): { contextId: string | null; arrays: Set<SharedIndices> } {
  const { scene } = widget as unknown as EngineInternals;
  const arrays = new Set<SharedIndices>();
  scene.globe?._surface?.forEachLoadedTile((tile) => {
    const indices = tile.data?.mesh?.indices;
    if (indices?.indexBuffers) arrays.add(indices);
  });
  return { contextId: scene.context?.id ?? null, arrays };
}

/** Drops one context's buffers from the shared arrays, leaving every other context's. */
export function forgetIndexBuffers({ contextId, arrays }: { contextId: string | null; arrays: Iterable<SharedIndices> }): void {
  if (contextId === null) return;
  for (const indices of arrays) delete indices.indexBuffers?.[contextId];
}
