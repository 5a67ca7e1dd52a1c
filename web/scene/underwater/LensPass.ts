import * as THREE from 'three';
import { EffectComposer } from 'three/examples/jsm/postprocessing/EffectComposer.js';
import { RenderPass } from 'three/examples/jsm/postprocessing/RenderPass.js';
import { ShaderPass } from 'three/examples/jsm/postprocessing/ShaderPass.js';
import { DEFAULT_LENS, LENS_FRAGMENT, LENS_VERTEX, type LensUniforms } from './lensShader';

/** Whether this context can draw into a half-float colour target. */
export function canRenderHalfFloat(renderer: THREE.WebGLRenderer): boolean {
  return renderer.extensions.has('EXT_color_buffer_half_float') || renderer.extensions.has('EXT_color_buffer_float');
}

/**
 * Draws the frame through the lens: the scene into a linear target, then the
 * lens to the screen. The lens does its own curve and gamma, so nothing else
 * tone-maps or encodes on the way.
 */
export class LensPass {
  readonly composer: EffectComposer;
  readonly renderPass: RenderPass;
  readonly lens: ShaderPass;
  /** The type of the scene's target: half-float where the context renders to it, else 8-bit. */
  readonly targetType: THREE.TextureDataType;

  constructor(renderer: THREE.WebGLRenderer, scene: THREE.Scene, camera: THREE.Camera) {
    this.targetType = canRenderHalfFloat(renderer) ? THREE.HalfFloatType : THREE.UnsignedByteType;
    const size = renderer.getDrawingBufferSize(new THREE.Vector2());
    const target = new THREE.WebGLRenderTarget(Math.max(size.x, 1), Math.max(size.y, 1), { type: this.targetType });
    target.texture.name = 'passe-abysse';
    this.composer = new EffectComposer(renderer, target);
    this.renderPass = new RenderPass(scene, camera);
    const uniforms: Record<string, THREE.IUniform> = { tDiffuse: { value: null } };
    for (const [key, value] of Object.entries(DEFAULT_LENS)) uniforms[key] = { value };
    this.lens = new ShaderPass({ name: 'objectif', uniforms, vertexShader: LENS_VERTEX, fragmentShader: LENS_FRAGMENT });
    this.composer.addPass(this.renderPass);
    this.composer.addPass(this.lens);
  }

  get uniforms(): { [K in keyof LensUniforms]: { value: number } } {
    return this.lens.uniforms as unknown as { [K in keyof LensUniforms]: { value: number } };
  }

  mesurer(width: number, height: number, ratio: number): void {
    this.composer.setPixelRatio(ratio);
    this.composer.setSize(width, height);
  }

  rendre(seconds: number): void {
    this.uniforms.temps.value += seconds;
    // Full-screen clears are what a software renderer pays most for here: a colour
    // background already clears the target as the scene is drawn, and the lens writes
    // every pixel of the screen, so neither gets a clear of its own.
    const background = this.renderPass.scene.background as { isColor?: boolean } | null;
    this.renderPass.clear = background?.isColor !== true;
    const renderer = this.composer.renderer;
    const autoClear = renderer.autoClear;
    renderer.autoClear = false;
    try {
      this.composer.render(seconds);
    } finally {
      renderer.autoClear = autoClear;
    }
  }

  regler(settings: { gain?: number; objectif?: boolean | number }): void {
    if (settings.gain !== undefined) this.uniforms.exposition.value = settings.gain;
    if (settings.objectif !== undefined) this.uniforms.objectif.value = settings.objectif ? 1 : 0;
  }

  detruire(): void {
    this.renderPass.dispose();
    this.lens.dispose();
    // Frees both of the composer's targets and its copy pass.
    this.composer.dispose();
  }
}
