import * as THREE from 'three';

function texturesOf(material: THREE.Material, into: Set<THREE.Texture>): void {
  for (const value of Object.values(material)) {
    if (value instanceof THREE.Texture) into.add(value);
  }
  const uniforms = (material as Partial<THREE.ShaderMaterial>).uniforms;
  if (uniforms) {
    for (const uniform of Object.values(uniforms)) {
      if (uniform?.value instanceof THREE.Texture) into.add(uniform.value);
    }
  }
}

/**
 * Textures of the scene's materials that hold data the GPU has not received yet.
 * `uploadedVersion` reads the version the renderer last uploaded (undefined when never).
 */
export function texturesToUpload(scene: THREE.Object3D, uploadedVersion: (texture: THREE.Texture) => number | undefined): THREE.Texture[] {
  const found = new Set<THREE.Texture>();
  // Thousands of terrain chunks share one material: each is read once.
  const seen = new Set<THREE.Material>();
  const visit = (m: THREE.Material) => {
    if (seen.has(m)) return;
    seen.add(m);
    texturesOf(m, found);
  };
  scene.traverse((object) => {
    const material = (object as THREE.Mesh).material as THREE.Material | THREE.Material[] | undefined;
    if (Array.isArray(material)) material.forEach(visit);
    else if (material) visit(material);
  });
  return [...found].filter(
    (t) => t.version > 0 && !t.isRenderTargetTexture && uploadedVersion(t) !== t.version,
  );
}
