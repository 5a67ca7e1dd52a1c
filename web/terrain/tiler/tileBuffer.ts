// A tile's own arrays copied out of the cutter's scratch into one buffer of
// exactly their size: each fresh typed array costs an allocation, zeroed
// memory and a transfer of its own, so one buffer per tile is far cheaper
// than a dozen, and it is still the tile's alone.
import type { TerrainLod } from '../terrainTypes';
import { isSharedFade } from '../worker/sharedLevelArrays';

/**
 * Levels whose arrays all live in one new buffer, but for those shared with
 * other tiles: the exact level's indices and the all-ones fade.
 */
export function levelsInOneBuffer(lods: TerrainLod[]): TerrainLod[] {
  const ownFade = lods.map((l) => !isSharedFade(l.edgeFade));
  let floats = 0;
  lods.forEach((l, level) => {
    floats += l.positions.length + l.elevations.length;
    if (level > 0) floats += l.indices.length;
    if (ownFade[level]) floats += l.edgeFade.length;
  });
  const buffer = new ArrayBuffer(4 * floats);
  let at = 0;
  const copy = <T extends Float32Array | Uint32Array>(a: T, make: (b: ArrayBuffer, o: number, n: number) => T): T => {
    const view = make(buffer, at, a.length);
    view.set(a);
    at += a.byteLength;
    return view;
  };
  const f32 = (b: ArrayBuffer, o: number, n: number) => new Float32Array(b, o, n);
  const u32 = (b: ArrayBuffer, o: number, n: number) => new Uint32Array(b, o, n);
  return lods.map((l, level) => ({
    ...l,
    positions: copy(l.positions, f32),
    elevations: copy(l.elevations, f32),
    indices: level > 0 ? copy(l.indices, u32) : l.indices,
    edgeFade: ownFade[level] ? copy(l.edgeFade, f32) : l.edgeFade,
  }));
}
