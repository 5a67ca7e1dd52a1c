import { describe, expect, it } from 'vitest';
import { defaultWaterStyle } from './waterStyle';
import type { HeightGrid } from '../terrainTypes';
import { defaultGridStyle, defaultTerrainStyle, parseTerrainStyle, type TerrainStyle } from './terrainStyle';

const heights = Array.from({ length: 1000 }, (_, i) => -4200 + i * 3.4);
const heightGrid: HeightGrid = {
  width: 40, height: 25, elevations: Float32Array.from(heights), geodeticElevations: Float32Array.from(heights),
  originX: 0, originZ: 0, stepColX: 1, stepColZ: 0, stepRowX: 0, stepRowZ: -1,
};
const mesh = { heightGrid, elevationRange: { min: -4200, max: -803.4 } };
const defaults = defaultTerrainStyle(mesh);

describe('defaultTerrainStyle', () => {
  it('takes its range and contour interval from the terrain', () => {
    expect(defaults).toMatchObject({ colorMode: 'elevation', elevationPalette: 'deep', contours: true, contourInterval: 200, verticalExaggeration: 1 });
    expect(defaults.rangeMin).toBeGreaterThan(-4200);
    expect(defaults.rangeMax).toBeLessThan(-803.4);
    expect(defaults.water).toEqual(defaultWaterStyle);
    expect(defaults.grid).toEqual(defaultGridStyle);
  });

  it('never offers a contour interval under 0.1 m', () => {
    const flat = { heightGrid, elevationRange: { min: -10, max: -10 } };
    expect(defaultTerrainStyle(flat).contourInterval).toBe(0.1);
  });
});

describe('parseTerrainStyle', () => {
  const water = (change: object) => ({ ...defaultWaterStyle, ...change });
  const grid = (change: object) => ({ ...defaultGridStyle, ...change });
  it.each<{ name: string; stored: string | null | undefined; want: Partial<TerrainStyle> }>([
    { name: 'no stored text', stored: null, want: {} },
    { name: 'an empty text', stored: '', want: {} },
    { name: 'unreadable JSON', stored: '{"colorMode": "slope"', want: {} },
    { name: 'JSON that is not an object', stored: '[1, 2]', want: {} },
    { name: 'only exaggeration 4', stored: '{"verticalExaggeration": 4}', want: { verticalExaggeration: 4 } },
    {
      name: 'every key',
      stored: JSON.stringify({ colorMode: 'slope', elevationPalette: 'plasma', invertRamp: true, rangeMin: -3000, rangeMax: -1000, solidColor: '#123456', opacity: 0.5, wireframe: true, contours: false, contourInterval: 25, depthScaleVisible: false }),
      want: { colorMode: 'slope', elevationPalette: 'plasma', invertRamp: true, rangeMin: -3000, rangeMax: -1000, solidColor: '#123456', opacity: 0.5, wireframe: true, contours: false, contourInterval: 25, depthScaleVisible: false },
    },
    {
      name: 'bad types and values',
      stored: JSON.stringify({ colorMode: 'rainbow', elevationPalette: 'jet', invertRamp: 'yes', rangeMin: 'deep', rangeMax: null, solidColor: 'red', verticalExaggeration: -2, opacity: 7, contours: 1, contourInterval: 0 }),
      want: {},
    },
    { name: 'a partial water', stored: '{"water": {"visible": true, "opacity": "thick"}}', want: { water: water({ visible: true }) } },
    { name: 'a water that is not an object', stored: '{"water": 3}', want: {} },
    { name: 'a partial grid', stored: '{"grid": {"mode": "manual", "majorSpacing": 250, "color": 5}}', want: { grid: grid({ mode: 'manual', majorSpacing: 250 }) } },
    { name: 'a grid with a bad mode', stored: '{"grid": {"mode": "sometimes"}}', want: {} },
    { name: 'unknown keys', stored: '{"colour": "blue", "verticalExaggeration": 3}', want: { verticalExaggeration: 3 } },
  ])('reads $name over the defaults', ({ stored, want }) => {
    const style = parseTerrainStyle({ style: stored }, mesh);
    expect(style).toEqual({ ...defaults, ...want });
    expect(style).not.toHaveProperty('colour');
  });

  it('gives each style its own water and grid objects', () => {
    const a = parseTerrainStyle({ style: null }, mesh);
    a.water.visible = true;
    expect(parseTerrainStyle({ style: null }, mesh).water.visible).toBe(false);
    expect(defaultWaterStyle.visible).toBe(false);
  });
});
