// Cuts one tile from placed rows: samples, fade, holes, the exact level and
// the four RTIN levels with their skirts, and the tile's bounds.
import { TERRAIN_ERROR_LEVELS, type TerrainChunk, type TerrainLod } from '../terrainTypes';
import { noFade } from '../worker/sharedLevelArrays';
import { ChunkSamples, type SampleBounds } from './chunkSamples';
import { buildFullLodMesh, buildLodMesh, LevelScratch, skirtInsets, type LevelSource } from './lodMesh';
import type { TileSettings } from './placeGrid';
import type { PlacedRows } from './types';
import { RtinMesher } from './rtinMesher';
import type { RowBuffer } from './rowBuffer';
import { levelsInOneBuffer } from './tileBuffer';
import { isSharedFade } from '../worker/sharedLevelArrays';

export class TileCutter {
  // its triangle table is built once and reused for every tile
  readonly #mesher = new RtinMesher();
  readonly #samples = new ChunkSamples();
  readonly #scratch = TERRAIN_ERROR_LEVELS.map(() => new LevelScratch());
  readonly #settings: TileSettings;
  readonly #source: LevelSource;

  constructor(settings: TileSettings) {
    this.#settings = settings;
    this.#source = { samples: this.#samples, sharedFade: null, skirtDepth: 0, insets: skirtInsets(settings.basis) };
  }

  /**
   * Tile (cx, cy), or null when it is skipped for its holes. With a row, its
   * arrays go into the row's one buffer and are usable once the row is finished.
   */
  cut(rows: PlacedRows, cx: number, cy: number, row?: RowBuffer): TerrainChunk | null {
    const samples = this.#samples;
    const { depths } = this.#settings;
    const scratch = this.#scratch;
    // the samples land straight in the exact level's positions
    samples.extract(rows, cx, cy, scratch[0].positions);
    // fade is taken from the mask before the holes are filled
    samples.edgeFade();
    if (!samples.fillHoles()) return null;
    const mesher = this.#mesher;
    const source = this.#source;
    source.sharedFade = samples.complete ? noFade : null;
    source.skirtDepth = depths[0];
    const built: TerrainLod[] = [buildFullLodMesh(mesher, source, scratch[0])];
    mesher.prepare(samples.heights);
    for (let i = 1; i < TERRAIN_ERROR_LEVELS.length; i++) {
      source.skirtDepth = depths[i];
      built.push(buildLodMesh(mesher, TERRAIN_ERROR_LEVELS[i], source, scratch[i]));
    }
    const levels = source.sharedFade ? built : built.map(withFadeShared);
    // the bounds read the exact level before the row buffer's views replace its scratch
    const bounds = boundsOf(samples.bounds, levels[0]);
    const lods = row ? row.place(levels, ownArray) : levelsInOneBuffer(levels);
    return { chunkX: cx, chunkY: cy, ...bounds, lods };
  }
}

// what other tiles share stays out of the row: the exact level's indices and the all-ones fade
function ownArray(lod: TerrainLod, level: number, key: 'positions' | 'elevations' | 'indices' | 'edgeFade'): boolean {
  if (key === 'indices') return level > 0;
  if (key === 'edgeFade') return !isSharedFade(lod.edgeFade);
  return true;
}

function allOnes(a: Float32Array): boolean {
  for (let i = 0; i < a.length; i++) if (a[i] !== 1) return false;
  return true;
}

// a level that fades nowhere holds the fade all such levels share
function withFadeShared(l: TerrainLod): TerrainLod {
  return allOnes(l.edgeFade) ? { ...l, edgeFade: noFade(l.edgeFade.length) } : l;
}

/** The tile's bounds: its samples' (filled ones lie within them) and its exact level's skirts. */
function boundsOf(b: SampleBounds, exact: TerrainLod): { center: [number, number, number]; boundingRadius: number } {
  let { x0, y0, z0, x1, y1, z1 } = b;
  const positions = exact.positions;
  for (let i = 3 * exact.baseVertexCount; i < positions.length; i += 3) {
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
