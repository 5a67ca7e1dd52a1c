import * as THREE from 'three';
import { GLTFLoader } from 'three/examples/jsm/loaders/GLTFLoader.js';

let loader: GLTFLoader | null = null;

/** Parses binary glTF bytes into a scene; the bounds must be finite and non-empty. */
export async function loadGlb(bytes: Uint8Array, label = 'This model'): Promise<{ scene: THREE.Group; bounds: THREE.Box3 }> {
  loader ??= new GLTFLoader();
  const buffer = bytes.buffer.slice(bytes.byteOffset, bytes.byteOffset + bytes.byteLength) as ArrayBuffer;
  const gltf = await loader.parseAsync(buffer, '');
  const scene = gltf.scene;
  scene.updateMatrixWorld(true);
  const bounds = new THREE.Box3().setFromObject(scene);
  if (bounds.isEmpty()) throw new Error(`${label} contains no visible geometry.`);
  const finite = [bounds.min, bounds.max].every((v) => Number.isFinite(v.x) && Number.isFinite(v.y) && Number.isFinite(v.z));
  if (!finite) throw new Error(`${label} has invalid geometry (NaN or infinite vertex positions).`);
  return { scene, bounds };
}
