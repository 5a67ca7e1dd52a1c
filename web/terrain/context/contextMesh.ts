import type { EnuProjector } from '../../geo';
import type { GebcoGrid } from '../gebco/gebcoGrid';
import type { TerrainMesh } from '../terrainTypes';
import type { GebcoContextMesh, SurveyFootprint } from './contextTypes';
import { fuseGebcoWithSurvey } from './fuseGebcoWithSurvey';
import { gebcoNodeSteps, gebcoPlacer } from './gebcoPlacer';
import { isOverSurveyData } from './surveyCoverage';

const emptyMesh = (): GebcoContextMesh => ({
  positions: new Float32Array(0),
  elevations: new Float32Array(0),
  edgeFade: new Float32Array(0),
  indices: new Uint32Array(0),
  triangleCount: 0,
});

/** Every node of the grid; cells whose centre lies on the survey are left out of the triangles. */
export function buildGebcoContextMesh(
  grid: GebcoGrid,
  projector: EnuProjector,
  footprint?: SurveyFootprint,
  fadeDistance = 0,
  surveyMesh?: TerrainMesh,
): GebcoContextMesh {
  void fadeDistance; // the context surface never fades its own edge
  const { gridWidth: width, gridHeight: height, bounds, elevations } = grid;
  if (width < 2 || height < 2) return emptyMesh();
  const { dLon, dLat } = gebcoNodeSteps(grid);
  const placer = gebcoPlacer(grid, projector);
  const count = width * height;
  const positions = new Float32Array(3 * count);
  const edgeFade = new Float32Array(count).fill(1);
  for (let r = 0, i = 0; r < height; r++) {
    for (let c = 0; c < width; c++, i++) placer.place(c, r, elevations[i], positions, 3 * i);
  }

  const indices = new Uint32Array(6 * (width - 1) * (height - 1));
  let k = 0;
  for (let r = 0; r < height - 1; r++) {
    const lat = bounds.latMin + (r + 0.5) * dLat;
    const rowInside = footprint !== undefined && lat >= footprint.latMin && lat <= footprint.latMax;
    for (let c = 0; c < width - 1; c++) {
      if (rowInside) {
        const lon = bounds.lonMin + (c + 0.5) * dLon;
        const inside = lon >= footprint.lonMin && lon <= footprint.lonMax;
        if (inside && (!surveyMesh || isOverSurveyData(surveyMesh, projector, lon, lat))) continue;
      }
      const a = r * width + c, b = a + 1, d = a + width, e = d + 1;
      indices[k++] = a;
      indices[k++] = b;
      indices[k++] = d;
      indices[k++] = b;
      indices[k++] = e;
      indices[k++] = d;
    }
  }
  return { positions, elevations: Float32Array.from(elevations), edgeFade, indices: indices.slice(0, k), triangleCount: k / 3 };
}

/** The surface the panel draws: blended onto the survey and cut under it, or the plain grid everywhere. */
export function buildContextSurface(
  grid: GebcoGrid,
  footprint: SurveyFootprint | undefined,
  surveyMesh: TerrainMesh | undefined,
  projector: EnuProjector,
  featherKm: number,
  timed: StepTimer = (_name, step) => step(),
): GebcoContextMesh {
  if (!footprint) return timed('mesh', () => buildGebcoContextMesh(grid, projector));
  if (!surveyMesh) return timed('mesh', () => buildGebcoContextMesh(grid, projector, footprint, 0));
  const fused = timed('fuse', () => fuseGebcoWithSurvey(grid, footprint, surveyMesh, projector, { bufferMeters: featherKm * 1000 }));
  return timed('mesh', () => buildGebcoContextMesh({ ...grid, elevations: fused }, projector, footprint, 0, surveyMesh));
}

/** Lets the caller time the two steps of a surface build. */
export type StepTimer = <T>(step: 'fuse' | 'mesh', run: () => T) => T;
