import * as THREE from 'three';
import { describe, expect, it } from 'vitest';
import { SeaVolume } from './SeaVolume';
import { defaultWaterStyle, type WaterStyle } from '../../terrain';
import { waterTints } from './waterTints';

const box = { minX: -100, maxX: 300, minZ: -50, maxZ: 150, seaLevel: 0, bottomElevation: -1200 };
const style = (patch: Partial<WaterStyle>): WaterStyle => ({ ...defaultWaterStyle, visible: true, ...patch });
const shown = (sea: SeaVolume) => ({ flat: sea.surface.visible, realistic: sea.realistic?.mesh.visible ?? null, walls: sea.walls.visible });

describe('SeaVolume', () => {
  it('builds a surface at sea level and walls down to the bottom, never culled', () => {
    const sea = new SeaVolume(box);
    const ys = (g: THREE.BufferGeometry) => new Set(Array.from(g.getAttribute('position').array).filter((_, i) => i % 3 === 1));
    expect(ys(sea.surface.geometry)).toEqual(new Set([0]));
    expect(ys(sea.walls.geometry)).toEqual(new Set([0, -1200]));
    expect(sea.walls.geometry.index!.count).toBe(24);
    expect([sea.surface.frustumCulled, sea.walls.frustumCulled]).toEqual([false, false]);
    sea.dispose();
  });

  it.each([
    ['flat, surface on', { realisticSurface: false, showSurface: true }, { flat: true, realistic: null, walls: true }],
    ['flat, surface off', { realisticSurface: false, showSurface: false }, { flat: false, realistic: null, walls: true }],
    ['realistic, surface on', { realisticSurface: true, showSurface: true }, { flat: false, realistic: true, walls: true }],
    ['realistic, surface off', { realisticSurface: true, showSurface: false, showSides: false }, { flat: false, realistic: false, walls: false }],
  ])('%s', (_, patch, expected) => {
    const sea = new SeaVolume(box);
    sea.setStyle(style(patch));
    expect(shown(sea)).toEqual(expected);
    sea.dispose();
  });

  it('keeps the realistic surface once made, hidden when switched off, and gives it the colour', () => {
    const sea = new SeaVolume(box);
    sea.setStyle(style({ realisticSurface: true, color: '#336699' }));
    const made = sea.realistic!;
    expect((made.material.uniforms.waterColor.value as THREE.Color).getHexString()).toBe('336699');
    sea.setStyle(style({ realisticSurface: false }));
    expect(shown(sea)).toEqual({ flat: true, realistic: false, walls: true });
    sea.setStyle(style({ realisticSurface: true }));
    expect(sea.realistic).toBe(made);
    sea.dispose();
  });

  it('hands the material its look, tints mixed in linear colour', () => {
    const sea = new SeaVolume(box);
    sea.setStyle(style({ opacity: 0.4, color: '#8fa8b3', depthGradient: false }));
    sea.setVerticalExaggeration(3);
    const u = sea.material.uniforms;
    expect([u.opacity.value, u.depthGradientEnabled.value, u.verticalExaggeration.value, u.bottomElevation.value]).toEqual([0.4, 0, 3, -1200]);
    const linear = new THREE.Color('#8fa8b3');
    const { shallow, deep } = waterTints('#8fa8b3');
    expect(shallow.r).toBeCloseTo(linear.r + (1 - linear.r) * 0.35, 6);
    expect(deep.g).toBeCloseTo(linear.g * 0.45, 6);
    expect(sea.group.visible).toBe(true);
    sea.setStyle({ ...defaultWaterStyle });
    expect(sea.group.visible).toBe(false);
    sea.dispose();
  });

  it('animates only a shown realistic surface', () => {
    const sea = new SeaVolume(box);
    sea.setStyle(style({ realisticSurface: true }));
    sea.update(0.25);
    sea.update(0.25);
    expect(sea.realistic!.material.uniforms.time.value).toBe(0.5);
    sea.setStyle(style({ realisticSurface: true, showSurface: false }));
    sea.update(0.25);
    expect(sea.realistic!.material.uniforms.time.value).toBe(0.5);
    sea.dispose();
  });
});
