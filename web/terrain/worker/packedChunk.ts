// A chunk leaves its tile worker with its moving arrays (every level's positions and
// elevations, and the indices of all but the exact level) as views of one buffer of its own.
import type { TerrainChunk } from '../terrainTypes';

/** The buffers a chunk's message moves, each once. */
export function movedBuffersOf(chunks: TerrainChunk[]): ArrayBuffer[] {
  const out = new Set<ArrayBuffer>();
  for (const chunk of chunks) {
    chunk.lods.forEach((l, level) => {
      out.add(l.positions.buffer as ArrayBuffer);
      out.add(l.elevations.buffer as ArrayBuffer);
      if (level > 0) out.add(l.indices.buffer as ArrayBuffer);
    });
  }
  return [...out];
}
