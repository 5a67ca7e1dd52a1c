import { describe, expect, it } from 'vitest';
import type { ElevationGrid } from '../elevationGrid';
import { frameGrid } from '../tiler/placeGrid';
import { tileCounts } from '../tiler/tileElevationGrid';
import type { TerrainChunk } from '../terrainTypes';
import type { TileBandMessage, TileRowMessage } from './tileBand.protocol';
import { tileBandJob } from './tileBandJob';

// 3 x 2 tiles, a hole in the first tile row's middle tile so some fades are the tile's own
function grid(): ElevationGrid {
  const width = 193;
  const height = 129;
  const elevations = new Float32Array(width * height);
  for (let r = 0; r < height; r++) for (let c = 0; c < width; c++) elevations[r * width + c] = -5 - c - 3 * Math.sin(r / 7);
  elevations[30 * width + 100] = NaN;
  return {
    width, height, elevations, lonMin: 5, lonMax: 5 + 0.0001 * (width - 1), latMin: 43, latMax: 43 + 0.0001 * (height - 1),
    resolutionLonDeg: 0.0001, resolutionLatDeg: 0.0001, sourceCrs: 'EPSG:4326', sourceFileName: 't.gebco',
  };
}

/** Every row one tile worker cuts, posted to a port (with what each message moves) or relayed. */
function rowsOf(toPort: boolean): { rows: TileRowMessage[]; moved: Transferable[][] } {
  const g = grid();
  const framed = frameGrid(g, undefined);
  const { columns, rows: tileRows } = tileCounts(g.width, g.height);
  const rows: TileRowMessage[] = [];
  const moved: Transferable[][] = [];
  const keep = (message: TileBandMessage, transfer: Transferable[] = []) => {
    if (message.type === 'error') throw new Error(message.message);
    if (message.type !== 'row') return;
    moved.push(transfer);
    rows.push(structuredClone(message, { transfer: transfer as ArrayBuffer[] }));
  };
  const port = { postMessage: keep } as unknown as MessagePort;
  const job = tileBandJob(keep);
  const frame = { width: g.width, height: g.height, lonMin: g.lonMin, latMin: g.latMin, resolutionLonDeg: g.resolutionLonDeg, resolutionLatDeg: g.resolutionLatDeg };
  job({ type: 'setup', settings: framed.settings, columns, frame, origin: framed.placement.origin, bands: tileRows, ...(toPort ? { port } : {}) });
  for (let cy = 0; cy < tileRows; cy++) {
    const first = cy * 64;
    const last = Math.min(first + 64, g.height - 1);
    job({ type: 'band', cy, elevations: g.elevations.slice(first * g.width, (last + 1) * g.width), rowStart: first });
  }
  return { rows, moved };
}

const ownArrays = (chunk: TerrainChunk) => chunk.lods.flatMap((l, level) => [l.positions, l.elevations, ...(level > 0 ? [l.indices] : []), ...(l.edgeFade.length > 0 ? [l.edgeFade] : [])]);
const values = (rows: TileRowMessage[]) => rows.map((r) => ({ ...r, chunks: r.chunks.map((c) => ({ ...c, lods: c.lods.map((l) => ({ ...l, positions: Array.from(l.positions), elevations: Array.from(l.elevations), indices: Array.from(l.indices), edgeFade: Array.from(l.edgeFade) })) })) }));

describe('tile rows posted to the page', () => {
  it('move one buffer a row, holding every tile of it, value for value as relayed tile by tile', () => {
    const direct = rowsOf(true);
    const relayed = rowsOf(false);
    expect(values(direct.rows)).toEqual(values(relayed.rows));
    expect(direct.rows.map((r) => r.chunks.length)).toEqual([3, 3]);
    expect(direct.rows.some((r) => r.chunks.some((c) => c.lods.some((l) => l.edgeFade.length > 0)))).toBe(true);
    expect(relayed.moved.map((m) => m.length)).toEqual([3, 3]);
    direct.rows.forEach((row, i) => {
      expect(direct.moved[i]).toHaveLength(1);
      const arrays = row.chunks.flatMap(ownArrays);
      const buffers = new Set(arrays.map((a) => a.buffer));
      expect(buffers.size).toBe(1);
      // the row's buffer is its arrays, with little to spare
      const bytes = arrays.reduce((n, a) => n + a.byteLength, 0);
      const size = [...buffers][0].byteLength;
      expect(size).toBeGreaterThanOrEqual(bytes);
      expect(size - bytes).toBeLessThanOrEqual(bytes / 16);
    });
  });
});
