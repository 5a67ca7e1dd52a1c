import { readFileSync } from 'node:fs';
import path from 'node:path';
import * as THREE from 'three';
import { describe, expect, it, vi } from 'vitest';
import { createEnuProjector, type FrameOrigin } from '../../geo';
import {
  cellSizeText,
  defaultTerrainStyle,
  elevationRangeText,
  measureDistance,
  measureFrameOf,
  measureProfile,
  readGeoTiffGrid,
  tileElevationGrid,
  type TerrainChunk,
  type TerrainMesh,
  type TerrainMeta,
} from '../../terrain';
import type { DepthScaleRuler } from '../sea';
import { createDepthScaleRuler, createSeaVolume } from '../sea';
import { TerrainLayers } from './terrainLayers';

// The wide fixtures (tests/fixtures/terrain/geotiff/make_fixtures.sh): 101 x 101 nodes over
// 1.25 degrees from (5, 43), flat at −100 m, or from −100 m in the west down 5 m a column.
// The frame drops some 400 m by their corners; everything shown must read the grids' own values.
async function opened(name: string): Promise<{ mesh: TerrainMesh; origin: FrameOrigin }> {
  // tests run from the repository's root
  const bytes = readFileSync(path.join(process.cwd(), 'tests/fixtures/terrain/geotiff', name));
  const grid = await readGeoTiffGrid(bytes, name);
  let meta: TerrainMeta | undefined;
  let origin: FrameOrigin | undefined;
  const chunks: TerrainChunk[] = [];
  tileElevationGrid(grid, undefined, { meta: (m, p) => ([meta, origin] = [m, p.origin]), chunk: (c) => chunks.push(c) });
  return { mesh: { ...meta!, chunks }, origin: origin! };
}

function rulerLabels(mesh: TerrainMesh, origin: FrameOrigin): number[] {
  vi.spyOn(HTMLCanvasElement.prototype, 'getContext').mockReturnValue(null);
  const layers = new TerrainLayers({ scene: new THREE.Scene(), createSea: createSeaVolume, createRuler: createDepthScaleRuler, requestWarmUp: () => {}, now: () => 0 });
  layers.add('t', mesh, origin);
  const ticks = (layers.echelleProfondeur as unknown as DepthScaleRuler).ticks.map((t) => t.depth);
  layers.dispose();
  return ticks;
}

const lon = (c: number) => 5 + 0.0125 * c;

describe('every figure of the wide fixtures reads the true depth', () => {
  it.each([
    { file: 'flat_100km.tif', facts: '100.0 – 100.0 m', colours: [-100, -100], contours: 0.1, ruler: [0, 10, 20, 30, 40, 50, 60, 70, 80, 90, 100], trueAt: () => -100 },
    { file: 'slope_100km.tif', facts: '100 – 600 m', colours: [-600, -100], contours: 20, ruler: [0, 100, 200, 300, 400, 500, 600], trueAt: (c: number) => -100 - 5 * c },
  ])('$file', async ({ file, facts, colours, contours, ruler, trueAt }) => {
    const { mesh, origin } = await opened(file);
    expect(mesh.heightRange.min).toBeLessThan(mesh.elevationRange.min - 300);
    expect(`${cellSizeText(mesh.resolutionMeters)} · ${elevationRangeText(mesh.elevationRange.min, mesh.elevationRange.max)}`).toMatch(new RegExp(` m cells · ${facts}$`));
    const style = defaultTerrainStyle(mesh);
    expect(style.rangeMin).toBeGreaterThanOrEqual(colours[0]);
    expect(style.rangeMax).toBeLessThanOrEqual(colours[1]);
    expect(style.rangeMax - style.rangeMin).toBeGreaterThanOrEqual(0.96 * (colours[1] - colours[0]));
    expect(style.contourInterval).toBe(contours);
    expect(rulerLabels(mesh, origin)).toEqual(ruler);

    // a profile and a depth difference across the grid, west to east, picked on the drawn seabed
    const projector = createEnuProjector(origin);
    const frame = measureFrameOf(projector);
    const picked = (c: number) => {
      const [localX, elevation, localZ] = projector.toSceneLocal(lon(c), 43.5, trueAt(c));
      return { lat: 43.5, lon: lon(c), localX, localZ, elevation };
    };
    const [a, b] = [picked(5), picked(95)];
    expect(measureDistance(a, b, frame).depthDifferenceMeters).toBeCloseTo(Math.abs(trueAt(95) - trueAt(5)), 2);
    const profile = measureProfile(a, b, mesh.heightGrid, mesh.resolutionMeters, frame);
    for (const s of profile.samples) {
      const c = 5 + (90 * s.distanceMeters) / profile.lengthMeters;
      // within one cell's drop: the lookup's affine basis, taken at the grid's south-west node,
      // drifts by about half a cell 100 km away (the meridians converge)
      expect(Math.abs(s.elevationMeters! - trueAt(c))).toBeLessThanOrEqual(5);
    }
    expect([profile.startElevationMeters, profile.endElevationMeters].map((e) => Math.round(e * 100) / 100)).toEqual([trueAt(5), trueAt(95)]);
  });
});
