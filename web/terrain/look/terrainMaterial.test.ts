import { Color, ShaderLib, Texture } from 'three';
import { describe, expect, it } from 'vitest';
import { paletteTexels } from './paletteRamp';
import { createTerrainMaterial, TERRAIN_COLOR_MODES } from './terrainMaterial';

function compiled(material: ReturnType<typeof createTerrainMaterial>) {
  const shader = { vertexShader: ShaderLib.standard.vertexShader, fragmentShader: ShaderLib.standard.fragmentShader, uniforms: {} } as never;
  material.onBeforeCompile(shader);
  return shader as { vertexShader: string; fragmentShader: string; uniforms: Record<string, { value: unknown }> };
}

describe('createTerrainMaterial', () => {
  it('patches three\'s standard shader and shares its uniforms', () => {
    const material = createTerrainMaterial({ min: -50, max: 10 });
    const shader = compiled(material);
    expect(shader.vertexShader).toContain('transformed.y *= verticalExaggeration');
    expect(shader.vertexShader).toContain('#include <logdepthbuf_vertex>');
    expect(shader.fragmentShader).toContain('terrainNeutralTone(gl_FragColor.rgb)');
    expect(shader.fragmentShader).not.toContain('#include <tonemapping_fragment>');
    expect(shader.fragmentShader).toContain('#include <fog_fragment>');
    expect(shader.uniforms.elevationMin).toBe(material.terrainUniforms.elevationMin);
    expect(material.toneMapped).toBe(false);
    expect([material.roughness, material.metalness]).toEqual([0.95, 0]);
  });

  it('keeps separate programs with and without edge fade', () => {
    const plain = createTerrainMaterial({ min: 0, max: 1 });
    const faded = createTerrainMaterial({ min: 0, max: 1 }, 'deep', { supportsEdgeFade: true });
    expect(plain.customProgramCacheKey()).not.toBe(faded.customProgramCacheKey());
    expect(faded.defines).toHaveProperty('TERRAIN_EDGE_FADE');
    expect(faded.defines).toHaveProperty('STANDARD');
    expect(plain.defines ?? {}).not.toHaveProperty('TERRAIN_EDGE_FADE');
  });

  it('starts from the documented state', () => {
    const u = createTerrainMaterial({ min: -50, max: 10 }).terrainUniforms;
    expect([u.elevationMin.value, u.elevationMax.value, u.colorMode.value]).toEqual([-50, 10, 0]);
    expect([u.contoursEnabled.value, u.contourInterval.value, u.gridVisible.value, u.gridOpacity.value, u.courbeTons.value]).toEqual([false, 10, false, 0.35, true]);
    expect(u.edgeFadeColor.value.getHexString()).toBe('5a6b78');
    expect(u.hillshadeLightDir.value.length()).toBeCloseTo(1, 9);
    expect(u.coverageColors.value.map((c) => c.getHexString())).toEqual(['3b82f6', '3fb950', 'a855f7', 'ffffff']);
  });

  it('changes the look without recompiling', () => {
    const material = createTerrainMaterial({ min: -50, max: 10 });
    const version = material.version;
    const ramp = material.rampTexture;
    const texture = new Texture();
    material.setColorMode('hillshade');
    material.setElevationRange(-40, 0);
    material.setElevationPalette('viridis');
    material.setSolidColor('#ff0000');
    material.setVerticalExaggeration(4);
    material.setContours(true, 5);
    material.setContours(false);
    material.setInvertRamp(true);
    material.setGrid({ visible: true, majorSpacing: 100, minorSpacing: 10, opacity: 0.5, color: '#00ff00' });
    material.setCoverage({ texture, boundsMin: [1, 2], boundsSize: [0, 5] });
    material.setCoverageColor(2, '#000000');
    material.setImagery({ texture, boundsMin: [0, 0], boundsSize: [10, 10] });
    material.setCourbeTons(false);
    material.setGrain(-1);
    expect(material.version).toBe(version);
    const u = material.terrainUniforms;
    expect(u.colorMode.value).toBe(TERRAIN_COLOR_MODES.hillshade);
    expect([u.contoursEnabled.value, u.contourInterval.value]).toEqual([false, 5]);
    expect(u.coverageTexture.value).toBe(texture);
    expect(u.coverageBoundsSize.value.toArray()).toEqual([1e-6, 5]);
    expect(u.coverageColors.value[2].equals(new Color('#000000'))).toBe(true);
    expect(u.grain.value).toBe(0);
    expect(u.rampTexture.value).toBe(ramp);
    expect(ramp.image.data).toEqual(paletteTexels('viridis', { min: 0, max: 1 }));
  });

  it('puts the placeholders and default colours back', () => {
    const material = createTerrainMaterial({ min: 0, max: 1 });
    material.setCoverage({ texture: new Texture(), boundsMin: [0, 0], boundsSize: [1, 1] });
    material.setCoverage(null);
    material.setCoverageColor(0, '#000000');
    material.setCoverageColor(0);
    const u = material.terrainUniforms;
    expect([u.coverageTexture.value, u.coverageVisible.value]).toEqual([material.coveragePlaceholderTexture, false]);
    expect(u.coverageColors.value[0].getHexString()).toBe('3b82f6');
  });

  it('rebuilds the classic ramp when its range moves, and only that one', () => {
    const classic = createTerrainMaterial({ min: -100, max: 100 });
    classic.setElevationRange(-300, 100);
    expect(classic.rampTexture.image.data).toEqual(paletteTexels('classic', { min: -300, max: 100 }));
    const deep = createTerrainMaterial({ min: -100, max: 100 }, 'deep');
    const before = deep.rampTexture.version;
    deep.setElevationRange(-300, 100);
    expect(deep.rampTexture.version).toBe(before);
  });
});
