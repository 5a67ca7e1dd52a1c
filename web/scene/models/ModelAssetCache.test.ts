import { readFileSync } from 'node:fs';
import path from 'node:path';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { ModelAssetCache } from './ModelAssetCache';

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
    await expect(cache.ensureAssetLoaded('x', 'glb', glbNaming('http://127.0.0.1:9/secret.bin'))).rejects.toThrow();
    const urls = fetchSpy.mock.calls.map(([input]) => (input instanceof Request ? input.url : String(input)));
    expect(urls.some((u) => u.includes('127.0.0.1'))).toBe(false);
    expect(urls.length).toBeGreaterThan(0);
    expect(cache.isAssetLoaded('x')).toBe(false);
  });
});
