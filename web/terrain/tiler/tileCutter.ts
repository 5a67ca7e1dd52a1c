// Cuts one tile from placed rows: samples, fade, holes, the exact level and
// the four RTIN levels with their skirts, and the tile's bounds.
import { TERRAIN_ERROR_LEVELS, type TerrainChunk, type TerrainLod } from '../terrainTypes';
import { ChunkSamples } from './chunkSamples';
import { buildFullLodMesh, buildLodMesh } from './lodMesh';
import type { PlacedRows, TileSettings } from './placeGrid';
import { RtinMesher } from './rtinMesher';

export class TileCutter {
  // its triangle table is built once and reused for every tile
  readonly #mesher = new RtinMesher();
  readonly #samples = new ChunkSamples();
  readonly #settings: TileSettings;

  constructor(settings: TileSettings) {
    this.#settings = settings;
  }

  /** Tile (cx, cy), or null when it is skipped for its holes. */
  cut(rows: PlacedRows, cx: number, cy: number): TerrainChunk | null {
    const samples = this.#samples;
    const { depths, basis } = this.#settings;
    samples.extract(rows, cx, cy);
    // fade is taken from the mask before the holes are filled
    samples.edgeFade();
    if (!samples.fillHoles()) return null;
    const mesher = this.#mesher;
    const lods: TerrainLod[] = [buildFullLodMesh(mesher, samples, depths[0], basis)];
    mesher.prepare(samples.heights);
    for (let i = 1; i < TERRAIN_ERROR_LEVELS.length; i++) {
      lods.push(buildLodMesh(mesher, TERRAIN_ERROR_LEVELS[i], samples, depths[i], basis));
    }
    return { chunkX: cx, chunkY: cy, ...boundsOf(lods[0].positions), lods };
  }
}

function boundsOf(positions: Float32Array): { center: [number, number, number]; boundingRadius: number } {
  let x0 = Infinity, y0 = Infinity, z0 = Infinity;
  let x1 = -Infinity, y1 = -Infinity, z1 = -Infinity;
  for (let i = 0; i < positions.length; i += 3) {
    const x = positions[i], y = positions[i + 1], z = positions[i + 2];
    if (x < x0) x0 = x;
    if (x > x1) x1 = x;
    if (y < y0) y0 = y;
    if (y > y1) y1 = y;
    if (z < z0) z0 = z;
    if (z > z1) z1 = z;
  }
  const center: [number, number, number] = [(x0 + x1) / 2, (y0 + y1) / 2, (z0 + z1) / 2];
  const radius = Math.hypot(x1 - center[0], y1 - center[1], z1 - center[2]);
  return { center, boundingRadius: radius === 0 ? 1 : radius };
}
