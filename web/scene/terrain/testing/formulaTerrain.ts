// Terrains from a height formula, tiled the way an import tiles them.
import { tileElevationGrid, type TerrainChunk, type TerrainMesh, type TerrainMeta } from '../../../terrain';

const METRES_PER_DEGREE = 111_320;

/** A width × height grid `spacing` metres apart near (0°, 0°); height(x, z) in metres from the grid's south-west node. */
export function formulaTerrain(width: number, height: number, heightAt: (x: number, z: number) => number, spacing = 10): TerrainMesh {
  const elevations = new Float32Array(width * height);
  for (let r = 0; r < height; r++) for (let c = 0; c < width; c++) elevations[r * width + c] = heightAt(c * spacing, r * spacing);
  const step = spacing / METRES_PER_DEGREE;
  let meta: TerrainMeta | null = null;
  const chunks: TerrainChunk[] = [];
  tileElevationGrid(
    {
      width,
      height,
      elevations,
      lonMin: 0,
      lonMax: (width - 1) * step,
      latMin: 0,
      latMax: (height - 1) * step,
      resolutionLonDeg: step,
      resolutionLatDeg: step,
      sourceCrs: 'EPSG:4326',
      sourceFileName: 'formula.asc',
    },
    undefined,
    {
      meta: (m) => {
        meta = m;
      },
      chunk: (chunk) => chunks.push(chunk),
    },
  );
  return { ...(meta as unknown as TerrainMeta), chunks };
}

/** A bowl: rim at −100 m, bottom at −100 − depth in the middle. */
export function bowlTerrain(size = 257, depth = 200, spacing = 10): TerrainMesh {
  const half = ((size - 1) * spacing) / 2;
  return formulaTerrain(size, size, (x, z) => -100 - depth * Math.max(0, 1 - ((x - half) ** 2 + (z - half) ** 2) / half ** 2), spacing);
}
