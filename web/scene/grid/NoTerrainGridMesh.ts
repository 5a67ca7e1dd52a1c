import * as THREE from 'three';
import type { DrawingSize, Ink, SceneLayer } from '../core/sceneLayer';
import { GRID_FRAGMENT, GRID_VERTEX } from './noTerrainGridShader';

// The ground grid of a project without terrain: one square at y = 0 around
// the frame origin, shaded in its fragment shader.

export const INITIAL_GRID_SIDE = 1600;
export const DEFAULT_GRID_STEP = 100;
export const CENTRE_LINE_ALPHA = 0.26;
export const LINE_ALPHA = 0.13;

export class NoTerrainGrid implements SceneLayer {
  readonly id = 'grille';
  readonly mesh: THREE.Mesh<THREE.PlaneGeometry, THREE.ShaderMaterial>;
  #cote = INITIAL_GRID_SIDE;

  constructor() {
    const geometry = new THREE.PlaneGeometry(1, 1);
    geometry.rotateX(-Math.PI / 2);
    const material = new THREE.ShaderMaterial({
      vertexShader: GRID_VERTEX,
      fragmentShader: GRID_FRAGMENT,
      uniforms: {
        pas: { value: DEFAULT_GRID_STEP },
        demiCote: { value: INITIAL_GRID_SIDE / 2 },
        encre: { value: new THREE.Color(0xffffff) },
        epaisseur: { value: 1 },
        alphaCentre: { value: CENTRE_LINE_ALPHA },
        alphaLigne: { value: LINE_ALPHA },
      },
      transparent: true,
      depthWrite: false,
      side: THREE.DoubleSide,
      fog: false,
      toneMapped: false,
    });
    this.mesh = new THREE.Mesh(geometry, material);
    this.mesh.name = 'grille-sans-terrain';
    this.mesh.renderOrder = -1;
    this.mesh.scale.set(INITIAL_GRID_SIDE, 1, INITIAL_GRID_SIDE);
  }

  getCote(): number {
    return this.#cote;
  }

  setCote(side: number): void {
    if (!(side > 0)) return;
    this.#cote = side;
    this.mesh.scale.set(side, 1, side);
    this.#uniforms.demiCote.value = side / 2;
  }

  getPas(): number {
    return this.#uniforms.pas.value as number;
  }

  get object(): THREE.Object3D {
    return this.mesh;
  }

  // Hidden until the no-terrain mode shows it.
  attach(): void {
    this.setVisible(false);
  }

  ink(ink: Ink): void {
    this.setEncre(ink.colour);
  }

  resize(size: DrawingSize): void {
    this.setRatioPixels(size.pixelRatio);
  }

  setPas(step: number): void {
    if (step > 0) this.#uniforms.pas.value = step;
  }

  setEncre(colour: number): void {
    (this.#uniforms.encre.value as THREE.Color).setHex(colour);
  }

  /** Lines are one CSS pixel wide, so as many device pixels as the ratio. */
  setRatioPixels(ratio: number): void {
    this.#uniforms.epaisseur.value = Math.max(1, ratio);
  }

  setVisible(visible: boolean): void {
    this.mesh.visible = visible;
  }

  dispose(): void {
    this.mesh.removeFromParent();
    this.mesh.geometry.dispose();
    this.mesh.material.dispose();
  }

  get #uniforms() {
    return this.mesh.material.uniforms;
  }
}
