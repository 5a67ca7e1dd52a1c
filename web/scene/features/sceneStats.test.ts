import { describe, expect, it, vi } from 'vitest';
import { defaultGridStyle, type GridStyle } from '../../terrain';
import { createEnuProjector } from '../../geo';
import { metresPerPixel } from '../gridSpacing';
import type { SceneManager } from '../SceneManager';
import { ORIGIN, sceneHarness, slope } from './testing/sceneHarness';

vi.mock('../webglRenderer', async () => {
  const { fakeRenderer } = await import('../testing/fakeEngine');
  return { createWebglRenderer: () => fakeRenderer() };
});

const scene = sceneHarness();
const chunkTriangles = slope.chunks.reduce((n, c) => n + c.lods[0].triangleCount, 0);
// A hidden layer is never switched, so it keeps the coarsest level it starts at.
const coarseTriangles = slope.chunks.reduce((n, c) => n + c.lods[c.lods.length - 1].triangleCount, 0);
const grid = (over: Partial<GridStyle>): GridStyle => ({ ...defaultGridStyle, ...over });

describe('getStats', () => {
  const cases: [string, (m: SceneManager) => void, { chunks: number; triangles: number; spacing: number | 'auto' }][] = [
    ['an empty scene', () => {}, { chunks: 0, triangles: 0, spacing: 0 }],
    [
      'a hidden layer still counted',
      (m) => {
        m.addLayer('a', slope, ORIGIN);
        m.addLayer('b', slope, ORIGIN);
        m.setLayerVisible('b', false);
      },
      { chunks: 2 * slope.chunks.length, triangles: chunkTriangles + coarseTriangles, spacing: 0 },
    ],
    ['the no-terrain step while its grid shows', (m) => m.setSansTerrain({ projecteur: createEnuProjector(ORIGIN), pasM: 250 }), { chunks: 0, triangles: 0, spacing: 250 }],
    [
      'no step once a terrain hides that grid',
      (m) => {
        m.setSansTerrain({ projecteur: createEnuProjector(ORIGIN), pasM: 250 });
        m.addLayer('a', slope, ORIGIN);
      },
      { chunks: slope.chunks.length, triangles: chunkTriangles, spacing: 0 },
    ],
    ['the manual major spacing', (m) => m.setGridStyle(grid({ visible: true, mode: 'manual', majorSpacing: 500 })), { chunks: 0, triangles: 0, spacing: 500 }],
    ['the automatic spacing', (m) => m.setGridStyle(grid({ visible: true, mode: 'auto', majorSpacing: 500 })), { chunks: 0, triangles: 0, spacing: 'auto' }],
    ['a hidden terrain grid', (m) => m.setGridStyle(grid({ visible: false, mode: 'manual', majorSpacing: 500 })), { chunks: 0, triangles: 0, spacing: 0 }],
  ];

  it.each(cases)('%s', (_name, arrange, want) => {
    const m = scene.make();
    arrange(m);
    scene.frame(200);
    scene.frame(200);
    const stats = m.getStats();
    const spacing = want.spacing === 'auto' ? m.terrain.autoGridSpacing : want.spacing;
    if (want.spacing === 'auto') expect(spacing).toBeGreaterThan(0);
    expect([stats.chunkCount, stats.triangleCount, stats.gridSpacingMeters]).toEqual([want.chunks, want.triangles, spacing]);
    const mpp = metresPerPixel({ distanceToTarget: stats.cameraDistance, verticalFovDegrees: 50, viewportHeightPx: 600 });
    expect(stats.gridSpacingPixels).toBeCloseTo(spacing > 0 ? spacing / mpp : 0, 9);
  });

  it('takes the frame rate and frame time from the loop, and the camera as it stands', () => {
    const m = scene.make();
    for (let i = 0; i < 40; i++) scene.frame(20);
    const stats = m.getStats();
    expect(stats.fps).toBe(50);
    expect(stats.frameTimeMs).toBe(20);
    expect(stats.cameraDistance).toBeCloseTo(m.camera.position.distanceTo(m.controls.target), 9);
    expect(stats.cameraPosition).toEqual({ x: m.camera.position.x, y: m.camera.position.y, z: m.camera.position.z });
  });
});
