import * as THREE from 'three';
import type { DrawingSize, SceneLayer } from '../core/sceneLayer';
import type { FrameTime } from '../frameSteps';
import type { FeatureHost } from '../sceneHost';
import type { LensPass, UnderwaterLook, UnderwaterSettings } from '../underwater';
import type { SceneRendererEngine } from '../webglRenderer';

export const SEABED_BACK_M = 14;
export const SEABED_CAMERA_UP_M = 6;
export const SEABED_TARGET_UP_M = 2.7;
export const SEABED_NEAR = 0.1;
export const SEABED_FAR = 4000;
const PROBE_LIFT_M = 10;

/** What the frame asks of the lens pass it is drawn through. */
export type LensPassView = Pick<LensPass, 'mesurer' | 'rendre' | 'regler' | 'detruire'>;

export interface RealisticViewSettings extends Partial<UnderwaterSettings> {
  gain?: number;
  objectif?: number;
}

export interface RealisticViewHost extends FeatureHost {
  readonly renderer: SceneRendererEngine;
  readonly headlight: THREE.DirectionalLight;
  readonly hemisphereLight: THREE.HemisphereLight;
  readonly largeurVue: number;
  readonly hauteurVue: number;
  passeAbysse: LensPassView | null;
}

export interface RealisticViewParts {
  createLook(host: RealisticViewHost, setGrain: (amount: number) => void): UnderwaterLook;
  createPass(host: RealisticViewHost): LensPassView | null;
  /** Grain of the context surface, which the look dims with the terrain. */
  setContextGrain(amount: number): void;
  /** The exaggeration the camera depth is measured with. */
  referenceExaggeration(): number;
}

/** The realistic underwater view: its look and lens pass, made on first use and kept until disposal. */
export class RealisticView implements SceneLayer {
  readonly id = 'realisticView';
  readonly step = 'realisticView';
  look: UnderwaterLook | null = null;
  pass: LensPassView | null = null;
  #settings: RealisticViewSettings = {};
  readonly #host: RealisticViewHost;
  readonly #parts: RealisticViewParts;

  constructor(host: RealisticViewHost, parts: RealisticViewParts) {
    this.#host = host;
    this.#parts = parts;
  }

  get active(): boolean {
    return this.look?.actif ?? false;
  }

  frame({ dt }: FrameTime): void {
    this.animate(dt);
  }

  resize(size: DrawingSize): void {
    // Only the pass the frame is drawn through; the other is measured when it is switched on.
    this.#host.passeAbysse?.mesurer(this.#host.largeurVue, this.#host.hauteurVue, size.pixelRatio);
  }

  set(on: boolean): void {
    const host = this.#host;
    if (!on) {
      this.look?.desactiver();
      host.passeAbysse = null;
      return;
    }
    if (!this.look) {
      this.look = this.#parts.createLook(host, (amount) => {
        for (const layer of host.terrain.layers.values()) layer.material.setGrain(amount);
        this.#parts.setContextGrain(amount);
      });
      this.pass = this.#parts.createPass(host);
      this.#apply(this.#settings);
    }
    this.pass?.mesurer(host.largeurVue, host.hauteurVue, host.renderer.getPixelRatio());
    this.look.activer();
    host.passeAbysse = this.pass;
    this.descend();
  }

  regler(settings: RealisticViewSettings): void {
    this.#settings = { ...this.#settings, ...settings };
    this.#apply(settings);
  }

  /** Down to the seabed under the orbit target, looking along it from 6 m above. */
  descend(): void {
    const { terrain, camera, controls } = this.#host;
    const box = terrain.sceneBox();
    if (!box) return;
    const t = controls.target;
    const ray = new THREE.Raycaster(new THREE.Vector3(t.x, box.max.y + PROBE_LIFT_M, t.z), new THREE.Vector3(0, -1, 0));
    const hit = terrain.intersectRay(ray);
    let seabed: THREE.Vector3;
    if (hit) {
      const layerId = terrain.meshToLayerId.get(hit.object);
      const e = (layerId !== undefined ? terrain.layers.get(layerId)?.exaggeration : undefined) ?? 1;
      seabed = new THREE.Vector3(hit.point.x, hit.point.y * e, hit.point.z);
    } else {
      seabed = terrain.sceneBox(undefined, true)!.getCenter(new THREE.Vector3());
    }
    const h = new THREE.Vector3(t.x - camera.position.x, 0, t.z - camera.position.z);
    if (h.lengthSq() < 1e-12) h.set(0, 0, -1);
    h.normalize();
    camera.up.set(0, 1, 0);
    camera.position.copy(seabed).addScaledVector(h, -SEABED_BACK_M).add(new THREE.Vector3(0, SEABED_CAMERA_UP_M, 0));
    controls.target.copy(seabed).addScaledVector(h, SEABED_BACK_M).add(new THREE.Vector3(0, SEABED_TARGET_UP_M, 0));
    camera.lookAt(controls.target);
    controls.update();
    camera.near = SEABED_NEAR;
    camera.far = SEABED_FAR;
    camera.updateProjectionMatrix();
  }

  /** Every frame while the look is on. */
  animate(dt: number): void {
    const look = this.look;
    if (!look?.actif) return;
    const e = this.#parts.referenceExaggeration();
    const depth = Math.max(0, -this.#host.camera.position.y / e);
    look.majAnimation(dt, depth, this.#host.vehicleSide.cockpitAltitude());
  }

  dispose(): void {
    if (this.#host.passeAbysse === this.pass) this.#host.passeAbysse = null;
    this.pass?.detruire();
    this.pass = null;
    this.look?.detruire();
    this.look = null;
  }

  #apply(settings: RealisticViewSettings): void {
    const { gain, objectif, ...rest } = settings;
    const lens: { gain?: number; objectif?: number } = {};
    if (gain !== undefined) lens.gain = gain;
    if (objectif !== undefined) lens.objectif = objectif;
    if (Object.keys(lens).length > 0) this.pass?.regler(lens);
    if (Object.keys(rest).length > 0) this.look?.regler(rest);
  }
}
