import * as THREE from 'three';
import { Water } from 'three/examples/jsm/objects/Water.js';
import { biasWrittenDepth } from './depthBias';
import type { SeaBounds } from './seaBounds';
import { seaNormalMap } from './seaNormalMap';

export const REFLECTION_SIZE = 512;
const REALISTIC_WATER_COLOR = 0x1a3a4a;

/** The reflective, animated sea surface: a second render of the scene into its mirror each frame it shows. */
export class RealisticSeaSurface {
  readonly mesh: Water;
  #seconds = 0;

  constructor(bounds: SeaBounds) {
    const geometry = new THREE.PlaneGeometry(1, 1);
    this.mesh = new Water(geometry, {
      textureWidth: REFLECTION_SIZE,
      textureHeight: REFLECTION_SIZE,
      waterNormals: seaNormalMap(),
      sunDirection: new THREE.Vector3(0.70707, 0.70707, 0),
      sunColor: 0xffffff,
      waterColor: REALISTIC_WATER_COLOR,
      distortionScale: 3,
      alpha: 0.92,
      fog: false,
    });
    this.mesh.name = 'mer-realiste';
    this.mesh.rotation.x = -Math.PI / 2;
    this.mesh.frustumCulled = false;
    const material = this.mesh.material as THREE.ShaderMaterial;
    material.transparent = true;
    material.polygonOffset = true;
    material.polygonOffsetFactor = -2;
    material.polygonOffsetUnits = -2;
    material.onBeforeCompile = (shader) => biasWrittenDepth(shader);
    this.setBounds(bounds);
  }

  get material(): THREE.ShaderMaterial {
    return this.mesh.material as THREE.ShaderMaterial;
  }

  setBounds(b: SeaBounds): void {
    this.mesh.position.set((b.minX + b.maxX) / 2, b.seaLevel, (b.minZ + b.maxZ) / 2);
    this.mesh.scale.set(Math.max(b.maxX - b.minX, 1e-3), Math.max(b.maxZ - b.minZ, 1e-3), 1);
  }

  setColor(colour: THREE.ColorRepresentation): void {
    (this.material.uniforms.waterColor.value as THREE.Color).set(colour);
  }

  setVisible(visible: boolean): void {
    this.mesh.visible = visible;
  }

  update(seconds: number): void {
    this.#seconds += seconds;
    this.material.uniforms.time.value = this.#seconds;
  }

  dispose(): void {
    this.mesh.removeFromParent();
    this.mesh.geometry.dispose();
    this.material.dispose();
    // The mirror's render target is reached through its texture; the normal map is the page's and stays.
    (this.material.uniforms.mirrorSampler.value as THREE.Texture).renderTarget?.dispose();
  }
}
