// Remove-restore blend: the survey-minus-GEBCO residual, interpolated by
// inverse distance, is added back with a smoothstep weight that is 1 at the
// survey box and 0 at the blend distance, so the two surfaces meet.
import type { EnuProjector } from '../../geo';
import type { GebcoGrid } from '../gebco/gebcoGrid';
import { sampleTerrainHeight } from '../heightLookup';
import type { TerrainMesh } from '../terrainTypes';
import { distanceToBox, sceneBoxOf } from './contextBounds';
import type { SurveyFootprint } from './contextTypes';
import { gebcoNodeSteps, gebcoPlacer } from './gebcoPlacer';
import { buildResidualPyramid, interpolateResidual, walkStack } from './residualPyramid';
import { isOverSurveyAt } from './surveyCoverage';

export interface FuseOptions {
  bufferMeters: number;
  power?: number;
  farFieldTheta?: number;
}

function indexRange(start: number, step: number, count: number, min: number, max: number): [number, number] | null {
  let first = -1;
  let last = -1;
  for (let i = 0; i < count; i++) {
    const v = start + i * step;
    if (v < min || v > max) continue;
    if (first < 0) first = i;
    last = i;
  }
  return first < 0 ? null : [first, last];
}

export function fuseGebcoWithSurvey(
  grid: GebcoGrid,
  footprint: SurveyFootprint,
  surveyMesh: TerrainMesh,
  projector: EnuProjector,
  { bufferMeters, power = 2, farFieldTheta = 0.25 }: FuseOptions,
): Float32Array {
  const out = Float32Array.from(grid.elevations);
  const { gridWidth: width, gridHeight: height, bounds } = grid;
  if (width * height === 0 || !(bufferMeters > 0)) return out;
  const { dLon, dLat } = gebcoNodeSteps(grid);
  const lonRange = { min: footprint.lonMin, max: footprint.lonMax };
  const latRange = { min: footprint.latMin, max: footprint.latMax };
  const box = sceneBoxOf(lonRange, latRange, projector);

  const cols = indexRange(bounds.lonMin, dLon, width, footprint.lonMin, footprint.lonMax);
  const rows = indexRange(bounds.latMin, dLat, height, footprint.latMin, footprint.latMax);
  if (!cols || !rows) return out;

  const placer = gebcoPlacer(grid, projector);
  const at = new Float64Array(3);
  const subW = cols[1] - cols[0] + 1;
  const subH = rows[1] - rows[0] + 1;
  const nodes = {
    width: subW,
    height: subH,
    x: new Float64Array(subW * subH),
    z: new Float64Array(subW * subH),
    r: new Float64Array(subW * subH),
    present: new Uint8Array(subW * subH),
  };
  let residualCount = 0;
  for (let r = 0; r < subH; r++) {
    for (let c = 0; c < subW; c++) {
      const gc = cols[0] + c, gr = rows[0] + r;
      placer.place(gc, gr, 0, at, 0);
      const h = sampleTerrainHeight(surveyMesh.heightGrid, at[0], at[2]);
      if (h === null) continue;
      const i = r * subW + c;
      nodes.x[i] = at[0];
      nodes.z[i] = at[2];
      // Both heights measured from the ellipsoid at this node, so the
      // curvature drop of the scene frame cancels out.
      nodes.r[i] = h - at[1] - grid.elevations[gr * width + gc];
      nodes.present[i] = 1;
      residualCount++;
    }
  }
  if (residualCount === 0) return out;
  const pyramid = buildResidualPyramid(nodes);
  const stack = walkStack(pyramid);

  for (let r = 0; r < height; r++) {
    const lat = bounds.latMin + r * dLat;
    const rowInside = lat >= footprint.latMin && lat <= footprint.latMax;
    for (let c = 0; c < width; c++) {
      placer.place(c, r, 0, at, 0);
      const x = at[0], z = at[2];
      const t = distanceToBox(box, x, z);
      if (t > bufferMeters) continue;
      const lon = bounds.lonMin + c * dLon;
      if (rowInside && lon >= footprint.lonMin && lon <= footprint.lonMax && isOverSurveyAt(surveyMesh, x, z)) continue;
      const f = 1 - t / bufferMeters;
      const i = r * width + c;
      out[i] = grid.elevations[i] + interpolateResidual(pyramid, x, z, power, farFieldTheta, stack) * f * f * (3 - 2 * f);
    }
  }
  return out;
}
