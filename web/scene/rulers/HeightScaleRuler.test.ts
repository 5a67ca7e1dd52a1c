import * as THREE from 'three';
import { describe, expect, it } from 'vitest';
import { HeightScaleRuler } from './HeightScaleRuler';

const input = (e: number) => ({
  anchorLocalPosition: { x: 10, z: -5 },
  anchorTrueElevation: e,
  exaggeration: 2,
  distanceToCamera: 1000,
  verticalFovDegrees: 50,
  viewportHeightPx: 720,
});

function textures(group: THREE.Group): THREE.Texture[] {
  return group.children.filter((c): c is THREE.Sprite => c instanceof THREE.Sprite).map((s) => s.material.map!);
}

describe('HeightScaleRuler', () => {
  it('stands from the exaggerated point to the surface with a plate per tick and the anchor', () => {
    const ruler = new HeightScaleRuler();
    ruler.update(input(-1234));
    expect(ruler.labelCount).toBe(8);
    const spine = ruler.group.children[0] as THREE.Line;
    const ys = spine.geometry.getAttribute('position');
    expect([ys.getY(0), ys.getY(1)]).toEqual([-2468, 0]);
    const anchor = ruler.group.children.at(-1) as THREE.Sprite;
    // Stub length 1000 × 36 / 720 = 50 m; plates start 1.3 stubs east.
    expect(anchor.position.toArray()).toEqual([75, -2468, -5]);
    ruler.dispose();
  });

  it('reads a true elevation far from the origin, standing where the frame has dropped', () => {
    const ruler = new HeightScaleRuler();
    // 100 m deep where the frame lies 196 m below its tangent plane
    ruler.update({ ...input(-100), surfaceLocalHeight: -196 });
    const ys = (ruler.group.children[0] as THREE.Line).geometry.getAttribute('position');
    expect([ys.getY(0), ys.getY(1)]).toEqual([-592, -392]);
    const plates = ruler.group.children.filter((c): c is THREE.Sprite => c instanceof THREE.Sprite);
    // ticks −100 … 0 by 20, then the anchor, each at its frame height × 2
    expect(plates.map((p) => p.position.y)).toEqual([-100, -80, -60, -40, -20, 0, -100].map((h) => 2 * (h - 196)));
    ruler.dispose();
  });

  it('frees the previous plates at every re-bake and everything on dispose', () => {
    const ruler = new HeightScaleRuler();
    ruler.update(input(-3));
    const first = textures(ruler.group);
    let freed = 0;
    for (const t of first) t.addEventListener('dispose', () => (freed += 1));
    ruler.update(input(0));
    expect(freed).toBe(first.length);
    expect(ruler.labelCount).toBe(2);
    const second = textures(ruler.group);
    for (const t of second) t.addEventListener('dispose', () => (freed += 1));
    ruler.dispose();
    expect(freed).toBe(first.length + second.length);
  });
});
