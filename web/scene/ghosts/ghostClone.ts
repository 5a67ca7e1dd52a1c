import * as THREE from 'three';

// A vehicle's baked model dressed as a ghost: its own materials swapped for the
// ghost body, with a depth-only twin drawn first wherever that is safe.

export const DEPTH_RENDER_ORDER = 20;
export const BODY_RENDER_ORDER = 21;

const isWideLine = (o: THREE.Object3D) =>
  (o as { isLine2?: boolean; isLineSegments2?: boolean }).isLine2 === true ||
  (o as { isLineSegments2?: boolean }).isLineSegments2 === true;

function canCarryDepthTwin(mesh: THREE.Mesh): boolean {
  if ((mesh as THREE.SkinnedMesh).isSkinnedMesh || (mesh as THREE.InstancedMesh).isInstancedMesh) return false;
  const morphs = mesh.geometry.morphAttributes;
  return !(morphs && Object.values(morphs).some((list) => list.length > 0)) && !mesh.morphTargetInfluences?.length;
}

export function cloneForGhost(model: THREE.Object3D, body: THREE.Material, depth: THREE.Material): THREE.Object3D {
  const clone = model.clone(true);
  const lights: THREE.Object3D[] = [];
  const meshes: THREE.Mesh[] = [];
  clone.traverse((o) => {
    o.castShadow = false;
    o.receiveShadow = false;
    if ((o as THREE.Light).isLight) lights.push(o);
    else if (isWideLine(o) || (o as THREE.Line).isLine || (o as THREE.Points).isPoints || (o as THREE.Sprite).isSprite) {
      o.visible = false;
    } else if ((o as THREE.Mesh).isMesh) meshes.push(o as THREE.Mesh);
  });
  for (const light of lights) light.removeFromParent();
  for (const mesh of meshes) {
    mesh.material = body;
    mesh.renderOrder = BODY_RENDER_ORDER;
    if (!canCarryDepthTwin(mesh)) continue;
    const twin = new THREE.Mesh(mesh.geometry, depth);
    twin.name = 'fantome-profondeur';
    twin.renderOrder = DEPTH_RENDER_ORDER;
    mesh.add(twin);
  }
  return clone;
}
