import * as THREE from 'three';
import { mergeGeometries } from 'three/examples/jsm/utils/BufferGeometryUtils.js';

// A model's merged parts often differ only in their material's colour (the built-in
// ROV and boat do). Drawn as one mesh with that colour per vertex, the fleet makes one
// draw call per model instead of one per part, and looks the same: three multiplies the
// material's colour (here white) by the vertex colour, both in the same linear space.

/** The parts as one mesh with per-vertex colours, or null when anything but the colour differs. */
export function mergeColourVariants(parts: readonly THREE.Mesh[]): THREE.Mesh | null {
  if (parts.length < 2) return null;
  const keys = parts.map((p) => sameButColour(p));
  if (keys.some((k) => k === null || k !== keys[0])) return null;
  const geometries = parts.map((part) => {
    part.updateMatrix();
    const g = part.geometry.clone().applyMatrix4(part.matrix);
    const { r, g: gr, b } = (part.material as THREE.MeshStandardMaterial).color;
    const n = g.attributes.position.count;
    const colours = new Float32Array(n * 3);
    for (let i = 0; i < n; i++) colours.set([r, gr, b], i * 3);
    g.setAttribute('color', new THREE.BufferAttribute(colours, 3));
    return g;
  });
  const geometry = mergeGeometries(geometries, false);
  for (const g of geometries) g.dispose();
  if (!geometry) return null;
  geometry.computeBoundingSphere();
  const material = (parts[0].material as THREE.MeshStandardMaterial).clone();
  material.vertexColors = true;
  material.color.setRGB(1, 1, 1);
  const mesh = new THREE.Mesh(geometry, material);
  mesh.name = parts[0].name;
  mesh.renderOrder = parts[0].renderOrder;
  return mesh;
}

/** What must match between parts for them to share one material, or null when the part cannot join. */
function sameButColour(part: THREE.Mesh): string | null {
  const material = part.material as THREE.Material;
  if (Array.isArray(part.material) || !(material as THREE.MeshStandardMaterial).color || material.vertexColors) return null;
  const g = part.geometry;
  if (g.attributes.color || Object.keys(g.morphAttributes).length > 0 || g.groups.length > 0) return null;
  // Mirrored parts would need their winding turned.
  part.updateMatrix();
  if (part.matrix.determinant() <= 0) return null;
  const json = material.toJSON() as unknown as Record<string, unknown>;
  // Textures colour per pixel: not a colour per vertex.
  if (json.textures || json.images) return null;
  delete json.uuid;
  delete json.name;
  delete json.color;
  const attrs = Object.keys(g.attributes)
    .sort()
    .map((k) => `${k}:${g.attributes[k].itemSize}:${g.attributes[k].normalized}`)
    .join(',');
  return `${JSON.stringify(json)}|${attrs}|${g.index ? 'i' : 'n'}|${part.renderOrder}|${part.castShadow}|${part.receiveShadow}`;
}
