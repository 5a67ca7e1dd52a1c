import { describe, expect, it } from 'vitest';
import type { HeightGrid } from '../terrainTypes';
import { applyTerrainStyle, type TerrainStyleTarget } from './applyTerrainStyle';
import { defaultTerrainStyle, type TerrainStyle } from './terrainStyle';

function recordingTarget() {
  const calls: unknown[][] = [];
  const record = (name: string) => (...args: unknown[]) => void calls.push([name, ...args]);
  const target: TerrainStyleTarget = {
    setLayerColorMode: record('colorMode'),
    setLayerPalette: record('palette'),
    setLayerInvertRamp: record('invert'),
    setLayerElevationRange: record('range'),
    setLayerSolidColor: record('solid'),
    setLayerExaggeration: record('exaggeration'),
    setLayerOpacity: record('opacity'),
    setLayerWireframe: record('wireframe'),
    setLayerContours: record('contours'),
    setLayerWaterStyle: record('water'),
    setLayerDepthScaleVisible: record('depthScale'),
    setGridStyle: record('grid'),
  };
  return { target, calls };
}

const nodes = Float32Array.from([-40, -30, -20, -10]);
const heightGrid: HeightGrid = { width: 2, height: 2, elevations: nodes, geodeticElevations: nodes, originX: 0, originZ: 0, stepColX: 1, stepColZ: 0, stepRowX: 0, stepRowZ: -1 };
const style: TerrainStyle = { ...defaultTerrainStyle({ heightGrid, elevationRange: { min: -40, max: -10 } }), rangeMin: -35, rangeMax: -15 };

describe('applyTerrainStyle', () => {
  it('forwards a whole style in the fixed order', () => {
    const { target, calls } = recordingTarget();
    applyTerrainStyle(target, 't1', style, style);
    expect(calls.map((c) => c[0])).toEqual([
      'colorMode', 'palette', 'invert', 'range', 'solid', 'exaggeration', 'opacity', 'wireframe', 'contours', 'water', 'depthScale', 'grid',
    ]);
    expect(calls.every((c) => c[0] === 'grid' || c[1] === 't1')).toBe(true);
    expect(calls.find((c) => c[0] === 'grid')).toEqual(['grid', style.grid]);
  });

  it.each<{ name: string; changed: Partial<TerrainStyle>; want: unknown[][] }>([
    { name: 'nothing', changed: {}, want: [] },
    { name: 'one bound of the range', changed: { rangeMax: -15 }, want: [['range', 't1', -35, -15]] },
    { name: 'the interval alone', changed: { contourInterval: 5 }, want: [['contours', 't1', true, style.contourInterval]] },
    { name: 'exaggeration then palette', changed: { verticalExaggeration: 4, elevationPalette: 'earth' }, want: [['palette', 't1', 'deep'], ['exaggeration', 't1', 1]] },
    { name: 'the water', changed: { water: style.water }, want: [['water', 't1', style.water]] },
  ])('forwards only $name, valued from the full style', ({ changed, want }) => {
    const { target, calls } = recordingTarget();
    applyTerrainStyle(target, 't1', style, changed);
    expect(calls).toEqual(want);
  });
});
