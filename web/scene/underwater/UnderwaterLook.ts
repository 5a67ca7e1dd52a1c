import * as THREE from 'three';
import { createParticleCloud, fallParticles, type ParticleCloud } from './particles';
import { particleSprite } from './particleSprite';
import {
  approach,
  clarityTarget,
  daylightTarget,
  DEFAULT_UNDERWATER,
  fogDensity,
  hemisphereIntensity,
  lampIntensity,
  type UnderwaterSettings,
} from './underwaterFormulas';

export const NIGHT_WATER = 0x020507;
export const DAY_WATER = 0x0b2f3d;
const SEABED_GROUND = 0x14110c;
const LAMP_COLOUR = 0xf2f7ff;
const DAYLIGHT_TAU_S = 0.4;
const CLARITY_TAU_S = 0.5;
const DEG = Math.PI / 180;

interface SavedLook {
  fog: THREE.Fog | THREE.FogExp2 | null;
  background: THREE.Color | THREE.Texture | null;
  headlight: number;
  hemisphere: number;
  sky: THREE.Color;
  ground: THREE.Color;
}

interface Lamp {
  light: THREE.SpotLight;
  target: THREE.Object3D;
}

/** The realistic underwater view: fog, fading daylight, two camera lamps and drifting particles. */
export class UnderwaterLook {
  readonly reglages: UnderwaterSettings = { ...DEFAULT_UNDERWATER };
  jour = 0;
  clarte = 1;
  actif = false;
  avant: SavedLook | null = null;
  lamps: Lamp[] = [];
  neige: THREE.Points<THREE.BufferGeometry, THREE.PointsMaterial> | null = null;
  readonly fog = new THREE.FogExp2(NIGHT_WATER, fogDensity(DEFAULT_UNDERWATER.visibilite, 1));
  readonly water = new THREE.Color(NIGHT_WATER);
  #cloud: ParticleCloud | null = null;
  readonly #scene: THREE.Scene;
  readonly #camera: THREE.PerspectiveCamera;
  readonly #headlight: THREE.Light;
  readonly #hemisphere: THREE.HemisphereLight;
  readonly #setGrain: (grain: number) => void;

  constructor(
    scene: THREE.Scene,
    camera: THREE.PerspectiveCamera,
    headlight: THREE.Light,
    hemisphere: THREE.HemisphereLight,
    setGrain: (grain: number) => void,
  ) {
    this.#scene = scene;
    this.#camera = camera;
    this.#headlight = headlight;
    this.#hemisphere = hemisphere;
    this.#setGrain = setGrain;
  }

  activer(): void {
    if (this.actif) return;
    const scene = this.#scene;
    const background = scene.background;
    this.avant = {
      fog: scene.fog,
      background: background instanceof THREE.Color ? background.clone() : background,
      headlight: this.#headlight.intensity,
      hemisphere: this.#hemisphere.intensity,
      sky: this.#hemisphere.color.clone(),
      ground: this.#hemisphere.groundColor.clone(),
    };
    this.actif = true;
    scene.fog = this.fog;
    scene.background = this.water;
    this.#headlight.intensity = 0;
    this.#hemisphere.groundColor.set(SEABED_GROUND);
    if (this.lamps.length === 0) this.#makeLamps();
    this.#setLamps();
    for (const lamp of this.lamps) lamp.light.visible = true;
    this.#setGrain(0.5);
    this.#showParticles();
    this.fog.density = fogDensity(this.reglages.visibilite, this.clarte);
    this.#repaint();
  }

  desactiver(): void {
    if (!this.actif) return;
    this.actif = false;
    const saved = this.avant!;
    this.#scene.fog = saved.fog;
    this.#scene.background = saved.background;
    this.#headlight.intensity = saved.headlight;
    this.#hemisphere.intensity = saved.hemisphere;
    this.#hemisphere.color.copy(saved.sky);
    this.#hemisphere.groundColor.copy(saved.ground);
    for (const lamp of this.lamps) lamp.light.visible = false;
    if (this.neige) this.neige.visible = false;
    this.#setGrain(0);
    this.avant = null;
  }

  /** While active, a new background (a theme change) waits here for the way back. */
  holdBackground(colour: THREE.ColorRepresentation): void {
    const saved = this.avant;
    if (!saved) return;
    if (saved.background instanceof THREE.Color) saved.background.set(colour);
    else saved.background = new THREE.Color(colour);
    saved.fog?.color.set(colour);
  }

  regler(settings: Partial<UnderwaterSettings>): void {
    for (const [key, value] of Object.entries(settings) as [keyof UnderwaterSettings, unknown][]) {
      if (value !== undefined) (this.reglages as unknown as Record<string, unknown>)[key] = value;
    }
    this.fog.density = fogDensity(this.reglages.visibilite, this.clarte);
    this.#setLamps();
    if (this.actif) this.#repaint();
  }

  /** Advances daylight, clarity and particles by dt seconds at a camera depth (m, positive down). */
  majAnimation(dt: number, depth: number, altitude: number | null): void {
    if (!this.actif) return;
    const target = daylightTarget(depth, this.reglages.nuit);
    this.jour += (target - this.jour) * approach(dt, DAYLIGHT_TAU_S);
    this.#repaint();
    const clarity = clarityTarget(altitude, this.reglages.turbiditeFond);
    if (Math.abs(clarity - this.clarte) > 1e-4) {
      this.clarte += (clarity - this.clarte) * approach(dt, CLARITY_TAU_S);
      this.fog.density = fogDensity(this.reglages.visibilite, this.clarte);
    }
    if (this.neige && this.#cloud) {
      fallParticles(this.#cloud, dt, this.#camera.getWorldPosition(new THREE.Vector3()));
      this.neige.geometry.getAttribute('position').needsUpdate = true;
    }
  }

  detruire(): void {
    this.desactiver();
    for (const { light, target } of this.lamps) {
      light.removeFromParent();
      target.removeFromParent();
      light.dispose();
    }
    this.lamps = [];
    if (this.neige) {
      this.neige.removeFromParent();
      this.neige.geometry.dispose();
      this.neige.material.map?.dispose();
      this.neige.material.dispose();
      this.neige = null;
      this.#cloud = null;
    }
  }

  #repaint(): void {
    this.water.set(NIGHT_WATER).lerp(new THREE.Color(DAY_WATER), this.jour);
    this.fog.color.copy(this.water);
    this.#hemisphere.color.set(DAY_WATER);
    this.#hemisphere.intensity = hemisphereIntensity(this.jour, this.reglages.visibilite);
  }

  #makeLamps(): void {
    for (const side of [-1, 1]) {
      const light = new THREE.SpotLight(LAMP_COLOUR, 0, 0, 35 * DEG, 0.75, 2);
      light.name = 'projecteur';
      light.position.set(0.55 * side, -0.25, 0);
      const target = new THREE.Object3D();
      target.position.set(0.15 * side, -0.9, -8);
      light.target = target;
      this.#camera.add(light, target);
      this.lamps.push({ light, target });
    }
  }

  #setLamps(): void {
    const intensity = lampIntensity(this.reglages.puissance, this.reglages.coneDeg);
    for (const { light } of this.lamps) {
      light.angle = Math.min(this.reglages.coneDeg, 89.9) * DEG;
      light.intensity = intensity;
    }
  }

  #showParticles(): void {
    if (!this.neige) {
      this.#cloud = createParticleCloud(this.#camera.getWorldPosition(new THREE.Vector3()));
      const geometry = new THREE.BufferGeometry();
      geometry.setAttribute('position', new THREE.BufferAttribute(this.#cloud.positions, 3).setUsage(THREE.DynamicDrawUsage));
      geometry.setAttribute('color', new THREE.BufferAttribute(this.#cloud.colours, 3));
      const material = new THREE.PointsMaterial({
        size: 0.42,
        sizeAttenuation: true,
        color: 0xcfe0e4,
        vertexColors: true,
        transparent: true,
        opacity: 0.5,
        blending: THREE.AdditiveBlending,
        depthWrite: false,
        fog: true,
        map: particleSprite(),
      });
      this.neige = new THREE.Points(geometry, material);
      this.neige.name = 'neige';
      this.neige.renderOrder = 3;
      // The cloud moves with the camera; its first bounds would cull it.
      this.neige.frustumCulled = false;
      this.#scene.add(this.neige);
    }
    this.neige.visible = true;
  }
}
