import * as THREE from 'three';
import { mergeGeometries } from 'three/examples/jsm/utils/BufferGeometryUtils.js';

/**
 * One mesh per material instead of one per glTF node, so a fleet of vehicles
 * costs a few draw calls each. Returns null when the scene cannot be merged.
 */
export function bakeModel(scene: THREE.Object3D): THREE.Group | null {
  let skinned = false;
  scene.traverse((o) => {
    if ((o as THREE.SkinnedMesh).isSkinnedMesh) skinned = true;
  });
  if (skinned) return null;
  const root = new THREE.Group();
  root.name = scene.name;
  root.position.copy(scene.position);
  root.quaternion.copy(scene.quaternion);
  root.scale.copy(scene.scale);

  const rootInverse = new THREE.Matrix4().copy(scene.matrixWorld).invert();
  const groups = new Map<string, { material: THREE.Material; renderOrder: number; parts: THREE.BufferGeometry[] }>();
  const visit = (node: THREE.Object3D): void => {
    if (!node.visible) return;
    const relative = new THREE.Matrix4().multiplyMatrices(rootInverse, node.matrixWorld);
    const mesh = node as THREE.Mesh;
    if (mesh.isMesh && mergeable(mesh)) {
      const material = mesh.material as THREE.Material;
      const copy = plainCopy(mesh.geometry);
      copy.applyMatrix4(relative);
      if (relative.determinant() < 0) reverseWinding(copy);
      const attrs = Object.keys(copy.attributes).sort().map((k) => `${k}:${copy.attributes[k].itemSize}`).join(',');
      const key = `${material.uuid}|${mesh.renderOrder}|${attrs}|${copy.index ? 'i' : 'n'}`;
      const group = groups.get(key) ?? { material, renderOrder: mesh.renderOrder, parts: [] };
      group.parts.push(copy);
      groups.set(key, group);
    } else if (node !== scene && ((node as THREE.Mesh).isMesh || (node as THREE.Points).isPoints || (node as THREE.Line).isLine || (node as THREE.Sprite).isSprite || (node as THREE.Light).isLight)) {
      const copy = node.clone(false);
      copy.matrixAutoUpdate = false;
      copy.matrix.copy(relative);
      root.add(copy);
    }
    for (const child of node.children) visit(child);
  };
  scene.updateMatrixWorld(true);
  visit(scene);

  for (const { material, renderOrder, parts } of groups.values()) {
    const merged = parts.length === 1 ? parts[0] : mergeGeometries(parts, false);
    const meshes = merged ? [merged] : parts;
    if (merged && parts.length > 1) for (const p of parts) p.dispose();
    for (const geometry of meshes) {
      const m = new THREE.Mesh(geometry, material);
      m.renderOrder = renderOrder;
      root.add(m);
    }
  }
  return root;
}

function mergeable(mesh: THREE.Mesh): boolean {
  const g = mesh.geometry;
  return (
    !Array.isArray(mesh.material) &&
    g.attributes.position !== undefined &&
    !(mesh as THREE.InstancedMesh).isInstancedMesh &&
    !(mesh as unknown as { isBatchedMesh?: boolean }).isBatchedMesh &&
    Object.keys(g.morphAttributes).length === 0 &&
    g.drawRange.start === 0 &&
    g.drawRange.count === Infinity
  );
}

function plainCopy(source: THREE.BufferGeometry): THREE.BufferGeometry {
  const copy = new THREE.BufferGeometry();
  for (const [name, attr] of Object.entries(source.attributes)) {
    const values = new Float32Array(attr.count * attr.itemSize);
    for (let i = 0; i < attr.count; i++) for (let c = 0; c < attr.itemSize; c++) values[i * attr.itemSize + c] = attr.getComponent(i, c);
    copy.setAttribute(name, new THREE.BufferAttribute(values, attr.itemSize, attr.normalized));
  }
  if (source.index) copy.setIndex(new THREE.BufferAttribute(Uint32Array.from(source.index.array as ArrayLike<number>), 1));
  return copy;
}

function reverseWinding(geometry: THREE.BufferGeometry): void {
  const index = geometry.index;
  if (index) {
    const a = index.array as Uint32Array;
    for (let i = 0; i + 2 < a.length; i += 3) [a[i + 1], a[i + 2]] = [a[i + 2], a[i + 1]];
    return;
  }
  for (const attr of Object.values(geometry.attributes)) {
    const a = attr.array as Float32Array;
    const n = attr.itemSize;
    for (let v = 0; v + 2 < attr.count; v += 3) {
      for (let c = 0; c < n; c++) [a[(v + 1) * n + c], a[(v + 2) * n + c]] = [a[(v + 2) * n + c], a[(v + 1) * n + c]];
    }
  }
}
