import { Mesh } from 'three';
import { describe, expect, it, vi } from 'vitest';
import { TERRAIN_COLOR_MODES } from '../look/terrainMaterial';
import type { GebcoContextMesh } from './contextTypes';
import { GebcoContextLayer } from './GebcoContextLayer';

function square(triangles = 2): GebcoContextMesh {
  return {
    positions: new Float32Array([0, 0, 0, 10, 0, 0, 0, 0, -10, 10, 1, -10]),
    elevations: new Float32Array([0, 0, 0, 1]),
    edgeFade: new Float32Array(4).fill(1),
    indices: new Uint32Array([0, 1, 2, 1, 3, 2]).slice(0, 3 * triangles),
    triangleCount: triangles,
  };
}

describe('the context layer', () => {
  it('draws a plain see-through surface that writes no depth', () => {
    const layer = new GebcoContextLayer({ min: -100, max: 0 });
    const m = layer.material;
    expect(m.terrainUniforms.colorMode.value).toBe(TERRAIN_COLOR_MODES.solid);
    expect(m.terrainUniforms.solidColor.value.getHexString()).toBe('5a6b78');
    expect([m.transparent, m.opacity, m.depthWrite, m.supportsEdgeFade]).toEqual([true, 0.9, false, true]);
  });

  it('holds one geometry with the terrain attributes and frees the old one on replace', () => {
    const layer = new GebcoContextLayer({ min: -100, max: 0 });
    layer.setMesh(square());
    const first = layer.group.children[0] as Mesh;
    const freed = vi.spyOn(first.geometry, 'dispose');
    expect(Object.keys(first.geometry.attributes).sort()).toEqual(['edgeFade', 'elevation', 'normal', 'position']);
    expect(first.geometry.boundingSphere).not.toBeNull();
    layer.setMesh(square());
    expect(freed).toHaveBeenCalled();
    expect(layer.group.children).toHaveLength(1);
  });

  it.each([
    ['null', null],
    ['a mesh with no triangles', square(0)],
  ])('stays empty for %s', (_name, mesh) => {
    const layer = new GebcoContextLayer({ min: -100, max: 0 });
    layer.setMesh(square());
    layer.setMesh(mesh);
    expect(layer.group.children).toHaveLength(0);
    expect(layer.getMesh()).toBe(mesh);
  });

  it('frees geometry, ramp, both placeholders and the material', () => {
    const layer = new GebcoContextLayer({ min: -100, max: 0 });
    layer.setMesh(square());
    const m = layer.material;
    const geometry = (layer.group.children[0] as Mesh).geometry;
    const spies = [geometry, m.rampTexture, m.coveragePlaceholderTexture, m.imageryPlaceholderTexture, m].map((o) => vi.spyOn(o, 'dispose'));
    layer.dispose();
    for (const spy of spies) expect(spy).toHaveBeenCalled();
  });
});
