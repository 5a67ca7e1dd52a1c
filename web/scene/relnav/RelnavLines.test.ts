import * as THREE from 'three';
import type { Line2 } from 'three/examples/jsm/lines/Line2.js';
import { describe, expect, it, vi } from 'vitest';
import { RelnavLines, type RelnavLineEntry } from './RelnavLines';

const entry = (over: Partial<RelnavLineEntry> = {}): RelnavLineEntry => ({
  key: 'a b', from: new THREE.Vector3(0, -10, 0), to: new THREE.Vector3(40, -12, -30), trend: 'closing', visible: true, alerte: false, ...over,
});

function inScene() {
  const scene = new THREE.Scene();
  const lines = new RelnavLines();
  scene.add(lines.object);
  lines.setResolution(1600, 1200, 2);
  return { scene, lines };
}

describe('RelnavLines', () => {
  it.each([
    { name: 'an alert', over: { alerte: true }, colour: 0xffc53d, css: 2.5 },
    { name: 'an unknown trend', over: { trend: 'unknown' as const }, colour: 0x4f5760, css: 1.5 },
    { name: 'a known trend', over: { trend: 'stable' as const }, colour: 0x8a97a6, css: 1.5 },
    { name: 'an alert whatever the trend', over: { trend: 'unknown' as const, alerte: true }, colour: 0xffc53d, css: 2.5 },
  ])('draws $name in its colour, its CSS width times the pixel ratio, at 0.85', ({ over, colour, css }) => {
    const { lines } = inScene();
    lines.update([entry(over)]);
    expect(lines.drawn('a b')).toMatchObject({ visible: true, colour, widthPx: css * 2, opacity: 0.85, from: [0, -10, 0], to: [40, -12, -30] });
    lines.resize({ width: 800, height: 600, pixelRatio: 1 });
    expect(lines.drawn('a b')!.widthPx).toBe(css);
    lines.dispose();
  });

  it('moves a line in its own buffer, hides it when not visible, and frees it once its key is gone', () => {
    const { scene, lines } = inScene();
    lines.update([entry(), entry({ key: 'a c' })]);
    const line = lines.group.children[0] as Line2;
    const geometry = line.geometry;
    const data = (geometry.attributes.instanceStart as THREE.InterleavedBufferAttribute).data;
    const [array, version] = [data.array, data.version];
    lines.update([entry({ to: new THREE.Vector3(41, -12, -30) }), entry({ key: 'a c' })]);
    expect(line.geometry).toBe(geometry);
    expect((geometry.attributes.instanceStart as THREE.InterleavedBufferAttribute).data).toBe(data);
    expect(data.array).toBe(array);
    expect(data.version).toBe(version + 1);
    expect((geometry.attributes.instanceEnd as THREE.InterleavedBufferAttribute).getX(0)).toBe(41);
    // The same ends again: nothing to upload.
    lines.update([entry({ to: new THREE.Vector3(41, -12, -30) }), entry({ key: 'a c' })]);
    expect(data.version).toBe(version + 1);

    lines.update([entry({ visible: false }), entry({ key: 'a c' })]);
    expect(lines.drawn('a b')!.visible).toBe(false);

    const freed = vi.fn();
    geometry.addEventListener('dispose', freed);
    lines.update([entry({ key: 'a c' })]);
    expect([lines.keys(), freed.mock.calls.length, scene.getObjectById(line.id)]).toEqual([['a c'], 1, undefined]);
    lines.dispose();
  });

  it('shares its three materials and frees them, with every line, on dispose', () => {
    const { scene, lines } = inScene();
    lines.update([entry(), entry({ key: 'a c', alerte: true }), entry({ key: 'b c', trend: 'unknown' }), entry({ key: 'c d' })]);
    const materials = new Set(lines.group.children.map((l) => (l as Line2).material));
    expect(materials.size).toBe(3);
    const freed = vi.fn();
    for (const m of materials) m.addEventListener('dispose', freed);
    lines.dispose();
    expect([freed.mock.calls.length, lines.keys(), scene.children.length]).toEqual([3, [], 0]);
  });
});
