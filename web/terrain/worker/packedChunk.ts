// A chunk's moving arrays (every level's positions and elevations, and the
// indices of all but the exact level) packed into one buffer: a message with
// one buffer per chunk costs its receiver far less than one with fourteen.
import type { TerrainChunk } from '../terrainTypes';

export function packChunk(chunk: TerrainChunk): TerrainChunk {
  let bytes = 0;
  chunk.lods.forEach((l, level) => {
    bytes += l.positions.byteLength + l.elevations.byteLength;
    if (level > 0) bytes += l.indices.byteLength;
  });
  const buffer = new ArrayBuffer(bytes);
  let at = 0;
  const place = <T extends Float32Array | Uint32Array>(a: T, make: (b: ArrayBuffer, o: number, n: number) => T): T => {
    const view = make(buffer, at, a.length);
    view.set(a);
    at += a.byteLength;
    return view;
  };
  const f32 = (b: ArrayBuffer, o: number, n: number) => new Float32Array(b, o, n);
  const u32 = (b: ArrayBuffer, o: number, n: number) => new Uint32Array(b, o, n);
  const lods = chunk.lods.map((l, level) => ({
    ...l,
    positions: place(l.positions, f32),
    elevations: place(l.elevations, f32),
    indices: level > 0 ? place(l.indices, u32) : l.indices,
  }));
  return { ...chunk, lods };
}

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
