import type * as THREE from 'three';
import type { SceneRendererEngine } from '../webglRenderer';
import { LensPass } from './LensPass';
import { UnderwaterLook } from './UnderwaterLook';

// The realistic view's look and lens pass, made on its first use.

export interface UnderwaterLookParts {
  scene: THREE.Scene;
  camera: THREE.PerspectiveCamera;
  headlight: THREE.DirectionalLight;
  hemisphere: THREE.HemisphereLight;
  setGrain(amount: number): void;
}

export function createUnderwaterLook(parts: UnderwaterLookParts): UnderwaterLook {
  return new UnderwaterLook(parts.scene, parts.camera, parts.headlight, parts.hemisphere, (grain) => parts.setGrain(grain));
}

export interface LensPassParts {
  renderer: SceneRendererEngine;
  scene: THREE.Scene;
  camera: THREE.PerspectiveCamera;
}

/** The lens pass the realistic view draws through. */
export function createLensPass(parts: LensPassParts): LensPass {
  // The scene keeps a narrowed view of its renderer; the composer needs the whole of it.
  return new LensPass(parts.renderer as unknown as THREE.WebGLRenderer, parts.scene, parts.camera);
}
