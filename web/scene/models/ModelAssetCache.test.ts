import { readFileSync } from 'node:fs';
import path from 'node:path';
import * as THREE from 'three';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { ModelAssetCache } from './ModelAssetCache';

const fixture = (name: string) => new Uint8Array(readFileSync(path.resolve(__dirname, '../../../tests/fixtures/models', name)));
const rov = () => new Uint8Array(readFileSync(path.resolve(__dirname, '../../../resources/halvard_rov.glb')));

/** A GLB whose only buffer is an outside file. */
function glbNaming(uri: string): Uint8Array {
  const json = {
    asset: { version: '2.0' },
    scenes: [{ nodes: [0] }],
    nodes: [{ mesh: 0 }],
    meshes: [{ primitives: [{ attributes: { POSITION: 0 } }] }],
    accessors: [{ bufferView: 0, componentType: 5126, count: 3, type: 'VEC3', min: [0, 0, 0], max: [1, 1, 0] }],
    bufferViews: [{ buffer: 0, byteLength: 36 }],
    buffers: [{ uri, byteLength: 36 }],
  };
  const text = new TextEncoder().encode(JSON.stringify(json));
  const padded = new Uint8Array((text.length + 3) & ~3).fill(0x20);
  padded.set(text);
  const out = new Uint8Array(20 + padded.length);
  const v = new DataView(out.buffer);
  v.setUint32(0, 0x46546c67, true);
  v.setUint32(4, 2, true);
  v.setUint32(8, out.length, true);
  v.setUint32(12, padded.length, true);
  v.setUint32(16, 0x4e4f534a, true);
  out.set(padded, 20);
  return out;
}

afterEach(() => vi.restoreAllMocks());

describe('ModelAssetCache', () => {
  it('parses once, hands the merged form to each user and forgets the entry after the last release', async () => {
    const cache = new ModelAssetCache();
    await cache.ensureAssetLoaded('k', 'glb', rov());
    await cache.ensureAssetLoaded('k', 'glb', new Uint8Array([1, 2, 3]));
    expect(cache.getAssetBounds('k')!.max.z).toBeCloseTo(1, 6);
    const a = cache.retainBaked('k')!;
    // One mesh per material.
    expect(a.children.length).toBe(4);
    expect(cache.retainBaked('k')).toBe(a);
    cache.release('k');
    expect(cache.isAssetLoaded('k')).toBe(true);
    cache.release('k');
    expect(cache.isAssetLoaded('k')).toBe(false);
    expect(cache.retain('k')).toBeNull();
  });

  it('never fetches an outside file a model names', async () => {
    const fetchSpy = vi.spyOn(globalThis, 'fetch');
    const cache = new ModelAssetCache();
    await expect(cache.ensureAssetLoaded('x', 'glb', glbNaming('http://127.0.0.1:9/secret.bin'))).rejects.toThrow(
      'This model needs the outside file "http://127.0.0.1:9/secret.bin": GLB and glTF must be self-contained.',
    );
    const urls = fetchSpy.mock.calls.map(([input]) => (input instanceof Request ? input.url : String(input)));
    expect(urls.some((u) => u.includes('127.0.0.1'))).toBe(false);
    expect(cache.isAssetLoaded('x')).toBe(false);
  });

  it.each([
    ['box.obj', 'obj'],
    ['box.ply', 'ply'],
    ['cloud.ply', 'ply'],
    ['box.glb', 'gltf'],
  ] as const)('keeps %s as %s and frees every geometry, material and texture at the last release only', async (file, format) => {
    const cache = new ModelAssetCache();
    await cache.ensureAssetLoaded('k', format, fixture(file));
    expect(cache.getAssetBounds('k')).toEqual({ min: { x: -1, y: 2, z: -2 }, max: { x: 1, y: 3, z: 2 } });
    const scene = cache.retain('k')!;
    expect(cache.retain('k')).toBe(scene);
    const texture = new THREE.Texture();
    const spies: ReturnType<typeof vi.spyOn>[] = [vi.spyOn(texture, 'dispose')];
    scene.traverse((o) => {
      const drawn = o as THREE.Mesh;
      if (!drawn.geometry) return;
      const material = drawn.material as THREE.MeshStandardMaterial;
      material.map = texture;
      spies.push(vi.spyOn(drawn.geometry, 'dispose'), vi.spyOn(material, 'dispose'));
    });
    expect(spies.length).toBe(3);
    cache.release('k');
    for (const spy of spies) expect(spy).not.toHaveBeenCalled();
    cache.release('k');
    for (const spy of spies) expect(spy).toHaveBeenCalledTimes(1);
    expect(cache.isAssetLoaded('k')).toBe(false);
  });

  it('refuses a format it does not read', async () => {
    const cache = new ModelAssetCache();
    await expect(cache.ensureAssetLoaded('k', 'stl' as never, fixture('box.obj'))).rejects.toThrow('Unsupported model format: "stl".');
  });
});
