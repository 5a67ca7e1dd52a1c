import { describe, expect, it } from 'vitest';
import { gebcoGridOf, surveyGrid, tileSurvey } from '../fixture/contextSurvey';
import { sampleTerrainHeight } from '../heightLookup';
import { distanceToBox, sceneBoxOf } from './contextBounds';
import { buildContextSurface, buildGebcoContextMesh } from './contextMesh';
import { fuseGebcoWithSurvey } from './fuseGebcoWithSurvey';
import { isOverSurveyData } from './surveyCoverage';

// Survey 5.0..5.02 E, 43.0..43.014 N; GEBCO every 0.0005° from a quarter-step
// offset (no node on the survey's border), so 40 × 28 of its nodes fall on
// the survey, with 20 more on each side.
const STEP = 0.0005;
const surveyHeight = (lon: number, lat: number) => -300 + 4000 * (lon - 5) + 30 * Math.sin((lat - 43) * 600);
const gebcoHeight = (lon: number, lat: number) => -320 + 2000 * (lon - 5) - 1500 * (lat - 43);

function holedSurvey(hole = true) {
  const grid = surveyGrid({ lonMin: 5, latMin: 43, width: 401, height: 281, step: STEP / 10, elevation: surveyHeight });
  if (hole) {
    // a disc of no data, wide enough that whole GEBCO nodes have no survey height
    for (let r = 0; r < grid.height; r++) {
      for (let c = 0; c < grid.width; c++) if (Math.hypot(c - 120, r - 140) < 40) grid.elevations[r * grid.width + c] = NaN;
    }
  }
  return tileSurvey(grid);
}

const gebco = () => gebcoGridOf(5.0001 - 20 * STEP, 43.0001 - 20 * STEP, 80, 68, STEP, gebcoHeight);
const footprintOf = (s: ReturnType<typeof holedSurvey>) => ({
  lonMin: s.lonRange.min,
  lonMax: s.lonRange.max,
  latMin: s.latRange.min,
  latMax: s.latRange.max,
});

describe('the remove-restore blend', () => {
  const survey = holedSurvey();
  const grid = gebco();
  const footprint = footprintOf(survey);
  const buffer = 800;

  it('matches brute-force inverse-distance weighting over every residual node', () => {
    const { projector, mesh } = survey;
    const residuals: { x: number; z: number; r: number }[] = [];
    for (let r = 0; r < grid.gridHeight; r++) {
      for (let c = 0; c < grid.gridWidth; c++) {
        const lon = grid.bounds.lonMin + c * STEP, lat = grid.bounds.latMin + r * STEP;
        if (lon < footprint.lonMin || lon > footprint.lonMax || lat < footprint.latMin || lat > footprint.latMax) continue;
        const [x, y0, z] = projector.toSceneLocal(lon, lat, 0);
        const h = sampleTerrainHeight(mesh.heightGrid, x, z);
        if (h !== null) residuals.push({ x, z, r: h - y0 - grid.elevations[r * grid.gridWidth + c] });
      }
    }
    expect(residuals.length).toBeGreaterThan(900);
    expect(residuals.length).toBeLessThan(40 * 28);
    const range = Math.max(...residuals.map((n) => n.r)) - Math.min(...residuals.map((n) => n.r));

    const fused = fuseGebcoWithSurvey(grid, footprint, mesh, projector, { bufferMeters: buffer });
    const box = sceneBoxOf({ min: footprint.lonMin, max: footprint.lonMax }, { min: footprint.latMin, max: footprint.latMax }, projector);
    let blended = 0;
    let worst = 0;
    for (let r = 0; r < grid.gridHeight; r++) {
      for (let c = 0; c < grid.gridWidth; c++) {
        const i = r * grid.gridWidth + c;
        const lon = grid.bounds.lonMin + c * STEP, lat = grid.bounds.latMin + r * STEP;
        const [x, , z] = projector.toSceneLocal(lon, lat, 0);
        const t = distanceToBox(box, x, z);
        const inside = lon >= footprint.lonMin && lon <= footprint.lonMax && lat >= footprint.latMin && lat <= footprint.latMax;
        if (t > buffer || (inside && isOverSurveyData(mesh, projector, lon, lat))) {
          expect(fused[i]).toBe(grid.elevations[i]);
          continue;
        }
        let ws = 0, wr = 0;
        for (const n of residuals) {
          const w = 1 / (Math.hypot(x - n.x, z - n.z) ** 2 + 1e-6);
          ws += w;
          wr += w * n.r;
        }
        const f = 1 - t / buffer;
        const expected = grid.elevations[i] + (wr / ws) * f * f * (3 - 2 * f);
        worst = Math.max(worst, Math.abs(fused[i] - expected));
        blended++;
      }
    }
    expect(blended).toBeGreaterThan(500);
    expect(worst / range).toBeLessThan(0.001);
  });

  it.each([
    ['no blend distance', 0],
    ['a negative blend distance', -5],
  ])('leaves the grid as it is with %s', (_name, bufferMeters) => {
    const fused = fuseGebcoWithSurvey(grid, footprint, survey.mesh, survey.projector, { bufferMeters });
    expect(fused).toEqual(grid.elevations);
    expect(fused).not.toBe(grid.elevations);
  });

  it('leaves the grid as it is when no node falls on the survey', () => {
    const far = { lonMin: 6, lonMax: 6.01, latMin: 44, latMax: 44.01 };
    expect(fuseGebcoWithSurvey(grid, far, survey.mesh, survey.projector, { bufferMeters: buffer })).toEqual(grid.elevations);
  });
});

describe('the context surface', () => {
  const grid = gebco();
  const cells = (grid.gridWidth - 1) * (grid.gridHeight - 1);
  const coveredCells = 40 * 28;

  it('with edge blend 0 keeps GEBCO beside the survey and still hides the covered cells', () => {
    const survey = holedSurvey(false);
    const mesh = buildContextSurface(grid, footprintOf(survey), survey.mesh, survey.projector, 0);
    expect(mesh.elevations).toEqual(grid.elevations);
    expect(mesh.triangleCount).toBe(2 * (cells - coveredCells));
    expect(mesh.edgeFade.every((v) => v === 1)).toBe(true);
  });

  it('with "Hide under survey" off draws every cell unblended', () => {
    const survey = holedSurvey(false);
    const mesh = buildContextSurface(grid, undefined, survey.mesh, survey.projector, 2);
    expect(mesh.triangleCount).toBe(2 * cells);
    expect(mesh.elevations).toEqual(grid.elevations);
  });

  it('without a survey mesh cuts every cell whose centre is on the footprint', () => {
    const survey = holedSurvey(false);
    const mesh = buildContextSurface(grid, footprintOf(survey), undefined, survey.projector, 2);
    expect(mesh.triangleCount).toBe(2 * (cells - coveredCells));
  });

  it('shows GEBCO through tiles skipped for sparse data', () => {
    const g = surveyGrid({ lonMin: 5, latMin: 43, width: 401, height: 281, step: STEP / 10, elevation: surveyHeight });
    // empty the south-west tile (64 × 64 cells), so the tiler skips it
    for (let r = 0; r <= 64; r++) for (let c = 0; c <= 64; c++) g.elevations[r * g.width + c] = NaN;
    const survey = tileSurvey(g);
    expect(survey.mesh.chunks.some((ch) => ch.chunkX === 0 && ch.chunkY === 0)).toBe(false);
    const full = holedSurvey(false);
    const gapped = buildContextSurface(grid, footprintOf(survey), survey.mesh, survey.projector, 0.5);
    const whole = buildContextSurface(grid, footprintOf(full), full.mesh, full.projector, 0.5);
    // the tile spans 64 survey cells = 6.4 GEBCO cells: 6 × 6 cell centres in the gap
    expect(gapped.triangleCount - whole.triangleCount).toBeGreaterThanOrEqual(2 * 36);
  });

  it('gives an empty mesh for a grid under two nodes wide', () => {
    const survey = holedSurvey(false);
    const thin = gebcoGridOf(5, 43, 1, 10, STEP, gebcoHeight);
    expect(buildGebcoContextMesh(thin, survey.projector).triangleCount).toBe(0);
  });

  it('places node positions at their elevation in the survey frame', () => {
    const survey = holedSurvey(false);
    const mesh = buildGebcoContextMesh(grid, survey.projector);
    const i = 7 * grid.gridWidth + 11;
    const expected = survey.projector.toSceneLocal(grid.bounds.lonMin + 11 * STEP, grid.bounds.latMin + 7 * STEP, grid.elevations[i]);
    expect([...mesh.positions.slice(3 * i, 3 * i + 3)].map((v, k) => v - expected[k]).every((d) => Math.abs(d) < 0.01)).toBe(true);
  });
});
