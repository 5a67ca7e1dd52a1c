import { defaultWaterStyle, type WaterStyle } from './waterStyle';
import type { TerrainMesh } from '../terrainTypes';
import { autoColorRange, niceContourInterval } from './colourRange';
import { isPaletteId, type PaletteId } from './palettes';

export type TerrainColorMode = 'elevation' | 'slope' | 'hillshade' | 'solid';
export const TERRAIN_COLOR_MODE_NAMES: readonly TerrainColorMode[] = ['elevation', 'slope', 'hillshade', 'solid'];

export interface GridStyle {
  visible: boolean;
  mode: 'auto' | 'manual';
  majorSpacing: number;
  majorLinesVisible: boolean;
  minorLinesVisible: boolean;
  opacity: number;
  color: string;
}

export interface TerrainStyle {
  colorMode: TerrainColorMode;
  elevationPalette: PaletteId;
  invertRamp: boolean;
  rangeMin: number;
  rangeMax: number;
  solidColor: string;
  verticalExaggeration: number;
  opacity: number;
  wireframe: boolean;
  contours: boolean;
  contourInterval: number;
  depthScaleVisible: boolean;
  water: WaterStyle;
  grid: GridStyle;
}

export const defaultGridStyle: Readonly<GridStyle> = Object.freeze({
  visible: true,
  mode: 'auto',
  majorSpacing: 1000,
  majorLinesVisible: true,
  minorLinesVisible: true,
  opacity: 0.35,
  color: '#8fb3c7',
});

export const MIN_CONTOUR_INTERVAL = 0.1;

type StyleMesh = Pick<TerrainMesh, 'heightGrid' | 'elevationRange'>;

export function defaultTerrainStyle(mesh: StyleMesh): TerrainStyle {
  const { min, max } = mesh.elevationRange;
  const range = autoColorRange(mesh.heightGrid, min, max);
  return {
    colorMode: 'elevation',
    elevationPalette: 'deep',
    invertRamp: false,
    rangeMin: range.min,
    rangeMax: range.max,
    solidColor: '#6b8a9c',
    verticalExaggeration: 1,
    opacity: 1,
    wireframe: false,
    contours: true,
    contourInterval: Math.max(niceContourInterval(max - min), MIN_CONTOUR_INTERVAL),
    depthScaleVisible: true,
    water: { ...defaultWaterStyle },
    grid: { ...defaultGridStyle },
  };
}

// What a stored value must be to count; anything else is absent, so a bad bundle
// never puts a NaN or an unknown name into a uniform.
type Check = (value: unknown) => boolean;
const bool: Check = (v) => typeof v === 'boolean';
const finite: Check = (v) => typeof v === 'number' && Number.isFinite(v);
const positive: Check = (v) => finite(v) && (v as number) > 0;
const colour: Check = (v) => typeof v === 'string' && /^#([0-9a-f]{3}|[0-9a-f]{6})$/i.test(v);
const oneOf = (values: readonly unknown[]): Check => (v) => values.includes(v);
const within = (lo: number, hi: number): Check => (v) => finite(v) && (v as number) >= lo && (v as number) <= hi;

const STYLE_CHECKS: Record<Exclude<keyof TerrainStyle, 'water' | 'grid'>, Check> = {
  colorMode: oneOf(TERRAIN_COLOR_MODE_NAMES),
  elevationPalette: isPaletteId,
  invertRamp: bool,
  rangeMin: finite,
  rangeMax: finite,
  solidColor: colour,
  verticalExaggeration: positive,
  opacity: within(0, 1),
  wireframe: bool,
  contours: bool,
  contourInterval: positive,
  depthScaleVisible: bool,
};

const WATER_CHECKS: Record<keyof WaterStyle, Check> = {
  visible: bool,
  opacity: within(0, 1),
  color: colour,
  depthGradient: bool,
  showSurface: bool,
  showSides: bool,
  realisticSurface: bool,
};

const GRID_CHECKS: Record<keyof GridStyle, Check> = {
  visible: bool,
  mode: oneOf(['auto', 'manual']),
  majorSpacing: positive,
  majorLinesVisible: bool,
  minorLinesVisible: bool,
  opacity: within(0, 1),
  color: colour,
};

const isObject = (v: unknown): v is Record<string, unknown> => typeof v === 'object' && v !== null && !Array.isArray(v);

function overlay<T extends object>(base: T, stored: Record<string, unknown>, checks: Partial<Record<keyof T, Check>>): T {
  const out = { ...base } as Record<string, unknown>;
  for (const key of Object.keys(checks)) {
    if (Object.hasOwn(stored, key) && checks[key as keyof T]?.(stored[key])) out[key] = stored[key];
  }
  return out as T;
}

/** The stored style over the defaults; a stored water or grid takes its own defaults field by field. */
export function parseTerrainStyle(row: { style?: string | null }, mesh: StyleMesh): TerrainStyle {
  const defaults = defaultTerrainStyle(mesh);
  if (row.style === null || row.style === undefined || row.style === '') return defaults;
  let stored: unknown;
  try {
    stored = JSON.parse(row.style);
  } catch {
    return defaults;
  }
  if (!isObject(stored)) return defaults;
  const style = overlay(defaults, stored, STYLE_CHECKS);
  style.water = isObject(stored.water) ? overlay({ ...defaultWaterStyle }, stored.water, WATER_CHECKS) : defaults.water;
  style.grid = isObject(stored.grid) ? overlay({ ...defaultGridStyle }, stored.grid, GRID_CHECKS) : defaults.grid;
  return style;
}
