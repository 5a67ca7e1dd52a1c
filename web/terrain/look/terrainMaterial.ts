import { Color, DataTexture, MeshStandardMaterial, RGBAFormat, Vector2, Vector3, type Texture, type WebGLProgramParametersWithUniforms } from 'three';
import { buildPaletteRamp, paletteTexels } from './paletteRamp';
import { FRAGMENT_SPLICES, VERTEX_SPLICES, spliceShader } from './terrainShader';

export const TERRAIN_COLOR_MODES = { elevation: 0, solid: 1, slope: 2, hillshade: 3 } as const;
export type TerrainColorModeName = keyof typeof TERRAIN_COLOR_MODES;

export const EDGE_FADE_COLOR = '#5a6b78';
export const COVERAGE_COLORS = ['#3b82f6', '#3fb950', '#a855f7', '#ffffff'] as const;
const MIN_BOUNDS_SIZE = 1e-6;

export interface DrapedTexture {
  texture: Texture;
  boundsMin: readonly [number, number];
  boundsSize: readonly [number, number];
}

export interface TerrainGridSettings {
  visible: boolean;
  majorSpacing: number;
  minorSpacing: number;
  opacity: number;
  color: string;
}

function transparentPixel(): DataTexture {
  const texture = new DataTexture(new Uint8Array(4), 1, 1, RGBAFormat);
  texture.needsUpdate = true;
  return texture;
}

function terrainUniforms(min: number, max: number, ramp: DataTexture, coverage: DataTexture, imagery: DataTexture) {
  return {
    rampTexture: { value: ramp as Texture },
    elevationMin: { value: min },
    elevationMax: { value: max },
    colorMode: { value: TERRAIN_COLOR_MODES.elevation as number },
    solidColor: { value: new Color('#6b8a9c') },
    verticalExaggeration: { value: 1 },
    contoursEnabled: { value: false },
    contourInterval: { value: 10 },
    contourColor: { value: new Color('#0a0d10') },
    hillshadeLightDir: { value: new Vector3(0.5, 1, 0.3).normalize() },
    invertRamp: { value: false },
    gridVisible: { value: false },
    gridMajorSpacing: { value: 0 },
    gridMinorSpacing: { value: 0 },
    gridOpacity: { value: 0.35 },
    gridColor: { value: new Color('#8fb3c7') },
    edgeFadeColor: { value: new Color(EDGE_FADE_COLOR) },
    grain: { value: 0 },
    coverageTexture: { value: coverage as Texture },
    coverageVisible: { value: false },
    coverageBoundsMin: { value: new Vector2(0, 0) },
    coverageBoundsSize: { value: new Vector2(1, 1) },
    coverageColors: { value: COVERAGE_COLORS.map((c) => new Color(c)) },
    imageryTexture: { value: imagery as Texture },
    imageryVisible: { value: false },
    imageryBoundsMin: { value: new Vector2(0, 0) },
    imageryBoundsSize: { value: new Vector2(1, 1) },
    courbeTons: { value: true },
  };
}

export type TerrainUniforms = ReturnType<typeof terrainUniforms>;

/** The one material of terrain tiles and the context surface. Setters write uniforms only, so
 * changing the look never recompiles the program. */
export class TerrainMaterial extends MeshStandardMaterial {
  readonly rampTexture: DataTexture;
  readonly coveragePlaceholderTexture: DataTexture;
  readonly imageryPlaceholderTexture: DataTexture;
  readonly terrainUniforms: TerrainUniforms;
  readonly supportsEdgeFade: boolean;
  private palette: string;

  constructor(range: { min: number; max: number }, palette: string, supportsEdgeFade: boolean) {
    super({ roughness: 0.95, metalness: 0 });
    this.toneMapped = false;
    this.palette = palette;
    this.supportsEdgeFade = supportsEdgeFade;
    this.rampTexture = buildPaletteRamp(palette, range);
    this.coveragePlaceholderTexture = transparentPixel();
    this.imageryPlaceholderTexture = transparentPixel();
    this.terrainUniforms = terrainUniforms(range.min, range.max, this.rampTexture, this.coveragePlaceholderTexture, this.imageryPlaceholderTexture);
    if (supportsEdgeFade) this.defines = { ...this.defines, TERRAIN_EDGE_FADE: '' };
  }

  override onBeforeCompile(shader: WebGLProgramParametersWithUniforms): void {
    Object.assign(shader.uniforms, this.terrainUniforms);
    shader.vertexShader = spliceShader(shader.vertexShader, VERTEX_SPLICES);
    shader.fragmentShader = spliceShader(shader.fragmentShader, FRAGMENT_SPLICES);
  }

  override customProgramCacheKey(): string {
    return this.supportsEdgeFade ? 'terrain-edge-fade' : 'terrain';
  }

  setElevationRange(min: number, max: number): void {
    const u = this.terrainUniforms;
    u.elevationMin.value = min;
    u.elevationMax.value = max;
    if (this.palette === 'classic') this.refillRamp();
  }

  setColorMode(name: string): void {
    const code = TERRAIN_COLOR_MODES[name as TerrainColorModeName];
    if (code !== undefined) this.terrainUniforms.colorMode.value = code;
  }

  setSolidColor(colour: string): void {
    this.terrainUniforms.solidColor.value.set(colour);
  }

  setGrain(amount: number): void {
    this.terrainUniforms.grain.value = Number.isFinite(amount) ? Math.max(amount, 0) : 0;
  }

  setVerticalExaggeration(factor: number): void {
    this.terrainUniforms.verticalExaggeration.value = factor;
  }

  setContours(enabled: boolean, interval?: number): void {
    this.terrainUniforms.contoursEnabled.value = enabled;
    if (interval !== undefined) this.terrainUniforms.contourInterval.value = interval;
  }

  setElevationPalette(id: string): void {
    if (id === this.palette) return;
    this.palette = id;
    this.refillRamp();
  }

  setInvertRamp(on: boolean): void {
    this.terrainUniforms.invertRamp.value = on;
  }

  setGrid(grid: TerrainGridSettings): void {
    const u = this.terrainUniforms;
    u.gridVisible.value = grid.visible;
    u.gridMajorSpacing.value = grid.majorSpacing;
    u.gridMinorSpacing.value = grid.minorSpacing;
    u.gridOpacity.value = grid.opacity;
    u.gridColor.value.set(grid.color);
  }

  setCoverage(coverage: DrapedTexture | null): void {
    const u = this.terrainUniforms;
    this.drape(coverage, u.coverageTexture, u.coverageVisible, u.coverageBoundsMin, u.coverageBoundsSize, this.coveragePlaceholderTexture);
  }

  setCoverageColor(index: number, colour?: string): void {
    const slot = this.terrainUniforms.coverageColors.value[index];
    if (slot) slot.set(colour ?? COVERAGE_COLORS[index]);
  }

  setCourbeTons(on: boolean): void {
    this.terrainUniforms.courbeTons.value = on;
  }

  setImagery(imagery: DrapedTexture | null): void {
    const u = this.terrainUniforms;
    this.drape(imagery, u.imageryTexture, u.imageryVisible, u.imageryBoundsMin, u.imageryBoundsSize, this.imageryPlaceholderTexture);
  }

  private drape(
    source: DrapedTexture | null,
    texture: { value: Texture },
    visible: { value: boolean },
    boundsMin: { value: Vector2 },
    boundsSize: { value: Vector2 },
    placeholder: Texture,
  ): void {
    texture.value = source?.texture ?? placeholder;
    visible.value = source !== null;
    if (!source) return;
    boundsMin.value.set(source.boundsMin[0], source.boundsMin[1]);
    boundsSize.value.set(Math.max(source.boundsSize[0], MIN_BOUNDS_SIZE), Math.max(source.boundsSize[1], MIN_BOUNDS_SIZE));
  }

  // Same texture object, new texels: its owner keeps one thing to dispose.
  private refillRamp(): void {
    const u = this.terrainUniforms;
    this.rampTexture.image.data = paletteTexels(this.palette, { min: u.elevationMin.value, max: u.elevationMax.value });
    this.rampTexture.needsUpdate = true;
  }
}

export function createTerrainMaterial(
  elevationRange: { min: number; max: number },
  palette = 'classic',
  options: { supportsEdgeFade?: boolean } = {},
): TerrainMaterial {
  return new TerrainMaterial(elevationRange, palette, options.supportsEdgeFade ?? false);
}
