import * as THREE from 'three';
import { OrbitControls } from 'three/examples/jsm/controls/OrbitControls.js';
import { TransformControls } from 'three/examples/jsm/controls/TransformControls.js';
import { themeBackgroundColor } from '../../shell';
import { CONTEXT_LOST_CONSOLE, showContextLostNotice } from '../contextLostNotice';
import { FrameSteps, MAX_ANIMATION_DT, THROTTLE_MS, type FrameTime } from '../frameSteps';
import { timing } from '../pageTiming';
import type { LayerFrame } from '../sceneHost';
import { SceneLights, type LightMode } from '../sceneLights';
import { texturesToUpload } from '../texturesToUpload';
import { fogRange, grownFarPlane, inkFor, isLightBackground } from '../viewLook';
import { viewOffset, type Occlusion } from '../viewOffset';
import { ShaderWarmUp } from '../warmUp';
import { oneObjectPerProgram } from '../warmUpObjects';
import { createWebglRenderer, type SceneRendererEngine } from '../webglRenderer';
import { Hooks, type Unsubscribe } from './hooks';
import { LayerRegistry } from './layerRegistry';
import type { LayerHost, SceneLayer } from './sceneLayer';
import type { SceneHooks } from './sceneHooks';

export interface SceneStats {
  fps: number;
  frameTimeMs: number;
  triangleCount: number;
  chunkCount: number;
  cameraPosition: { x: number; y: number; z: number };
  cameraDistance: number;
  gridSpacingMeters: number;
  gridSpacingPixels: number;
}

export const CAMERA_FOV_DEG = 50;
export const CAMERA_NEAR = 0.5;
export const CAMERA_FAR = 200_000;
export const MAX_PIXEL_RATIO = 2;
export const INITIAL_FOG = { near: 800, far: 30_000 } as const;
export const FPS_WINDOW_MS = 500;
export const MAX_POLAR_ANGLE = Math.PI / 2 - 0.04;

/**
 * What every scene has whatever it draws: the WebGL renderer, camera, orbit and
 * transform controls, lights, fog, the view offset, the frame loop in its step
 * order, shader warm-up, context loss, and the registry of the layers it draws.
 */
export abstract class SceneCore {
  readonly container: HTMLElement;
  readonly scene = new THREE.Scene();
  readonly camera: THREE.PerspectiveCamera;
  readonly renderer: SceneRendererEngine;
  readonly controls: OrbitControls;
  readonly transformControls: TransformControls;
  readonly lights: SceneLights;
  /** The ordered steps of each frame; layers and features define their step's body. */
  readonly frameSteps = new FrameSteps();
  readonly warmUp: ShaderWarmUp;
  readonly hooks = new Hooks<SceneHooks>();
  readonly layers: LayerRegistry;
  /** What the layers are handed on attach. */
  readonly layerHost: LayerHost;

  fondClair: boolean;
  readonly courbeTons = true;
  readonly tailleVue = { l: 0, h: 0 };
  readonly occlusion: Occlusion = { gauche: 0, droite: 0, haut: 0 };
  readonly decalageCanevas = { x: 0, y: 0 };
  readonly initialCameraPosition = new THREE.Vector3();
  readonly initialTarget = new THREE.Vector3();
  readonly stats: SceneStats = {
    fps: 0,
    frameTimeMs: 0,
    triangleCount: 0,
    chunkCount: 0,
    cameraPosition: { x: 0, y: 0, z: 0 },
    cameraDistance: 0,
    gridSpacingMeters: 0,
    gridSpacingPixels: 0,
  };
  lastFogUpdate = -Infinity;
  frameCount = 0;
  fpsWindowStart: number;
  lastFrameTime: number;
  animationFrameId: number | null = null;
  /** The loop must stop: set by disposal and by a lost context. */
  disposed = false;
  /** Disposal has run. */
  fermee = false;
  /** Captures whose bytes are still being read; the loop does not draw meanwhile. */
  drawingHolds = 0;
  /** The vehicle the cockpit flies, or null; the cockpit turns the view offset off. */
  cockpitVehicleId: string | null = null;
  /** Draws the frame another way (the realistic view's lens pass); false draws it plainly. */
  drawThrough: ((dt: number) => boolean) | null = null;
  /** After each drawn frame. */
  afterDraw: (() => void) | null = null;

  readonly #fog: THREE.Fog;
  #background: number;
  readonly #resizeObserver: ResizeObserver;
  #contextLostLine: HTMLElement | null = null;
  #drawHeld = false;

  constructor(container: HTMLElement) {
    this.container = container;

    const background = themeBackgroundColor();
    this.#background = background;
    this.scene.background = new THREE.Color(background);
    this.#fog = new THREE.Fog(background, INITIAL_FOG.near, INITIAL_FOG.far);
    this.scene.fog = this.#fog;
    this.fondClair = isLightBackground(background);

    const width = container.clientWidth;
    const height = container.clientHeight;
    let aspect = height > 0 ? width / height : 1;
    if (!Number.isFinite(aspect) || aspect <= 0) aspect = 1;
    this.camera = new THREE.PerspectiveCamera(CAMERA_FOV_DEG, aspect, CAMERA_NEAR, CAMERA_FAR);

    this.renderer = createWebglRenderer();
    this.renderer.setPixelRatio(Math.min(timing.devicePixelRatio(), MAX_PIXEL_RATIO));
    this.renderer.setSize(width, height);
    container.append(this.renderer.domElement);

    const canvas = this.renderer.domElement;
    canvas.addEventListener('webglcontextlost', this.#onContextLost);

    this.controls = new OrbitControls(this.camera, canvas);
    this.controls.enableDamping = true;
    this.controls.dampingFactor = 0.08;
    this.controls.mouseButtons = { LEFT: THREE.MOUSE.ROTATE, MIDDLE: THREE.MOUSE.PAN, RIGHT: THREE.MOUSE.PAN };
    this.controls.screenSpacePanning = true;
    this.controls.zoomToCursor = true;
    this.controls.maxPolarAngle = MAX_POLAR_ANGLE;
    // The controls orbit about world up but aim the camera with its own up at every update: left at
    // a top-down view's north, the first tilt would roll the horizon. Those views stand a hair off
    // the vertical, where world up keeps their north on top, so nothing turns when it comes back.
    this.controls.addEventListener('start', () => this.camera.up.set(0, 1, 0));

    this.transformControls = new TransformControls(this.camera, canvas);
    this.transformControls.getHelper().visible = false;

    this.lights = new SceneLights(this.scene, this.camera);
    this.layers = new LayerRegistry(this.scene, this.frameSteps);
    this.layerHost = this.#makeLayerHost();

    this.warmUp = new ShaderWarmUp({
      compile: () => this.renderer.compileAsync(oneObjectPerProgram(this.scene), this.camera, this.scene),
      texturesToUpload: () =>
        texturesToUpload(this.scene, (t) => (this.renderer.properties.get(t) as { __version?: number }).__version),
      upload: (t) => this.renderer.initTexture(t),
      nextFrame: () => new Promise((resolve) => timing.requestFrame(() => resolve())),
      wait: (ms) => {
        let timer: unknown;
        const done = new Promise<void>((resolve) => {
          timer = timing.setTimer(resolve, ms);
        });
        return { done, cancel: () => timing.clearTimer(timer) };
      },
      isDisposed: () => this.disposed,
      warn: (line, error) => console.warn(line, error),
    });

    this.camera.position.set(150, 150, 200);
    this.controls.target.set(0, 0, 0);
    this.camera.lookAt(this.controls.target);
    this.controls.update();
    this.initialCameraPosition.copy(this.camera.position);
    this.initialTarget.copy(this.controls.target);

    this.#defineCoreSteps();

    this.#resizeObserver = new ResizeObserver(() => this.handleResize());
    this.#resizeObserver.observe(container);

    const now = timing.now();
    this.fpsWindowStart = now;
    this.lastFrameTime = now;
  }

  /** The frame a layer's things are placed in. */
  abstract repere(layerId: string | null): LayerFrame | null;
  /** True terrain height under (x, z), or null. */
  abstract sonderRelief(x: number, z: number): number | null;
  /** The scene's bounding sphere, or null while nothing is drawn. */
  abstract sceneSphere: () => THREE.Sphere | null;
  /** The pointer is measuring. */
  protected abstract measuring(): boolean;

  /** Attaches the layers in list order, hands them the current size and ink, starts the loop. */
  protected start(layers: readonly SceneLayer[]): void {
    for (const layer of layers) this.layers.attach(layer, this.layerHost);
    this.scene.add(this.transformControls.getHelper());
    this.layers.ink(this.#ink());
    this.layers.resize(this.#drawingSize());
    this.animationFrameId = timing.requestFrame(this.renderLoop);
  }

  /** Listens to a scene hook until the returned function is called. */
  on<K extends keyof SceneHooks>(name: K, listener: SceneHooks[K]): Unsubscribe {
    return this.hooks.on(name, listener);
  }

  get largeurVue(): number {
    return this.tailleVue.l || this.container.clientWidth;
  }

  get hauteurVue(): number {
    return this.tailleVue.h || this.container.clientHeight;
  }

  get backgroundColor(): number {
    return this.#background;
  }

  get lightMode(): LightMode {
    return this.lights.lightMode;
  }

  get hemisphereLight(): THREE.HemisphereLight {
    return this.lights.hemisphereLight;
  }

  get headlight(): THREE.DirectionalLight {
    return this.lights.headlight;
  }

  get fixedLight(): THREE.DirectionalLight {
    return this.lights.fixedLight;
  }

  /** The scene's linear fog, while it is the scene's fog (the underwater look swaps it). */
  get linearFog(): THREE.Fog | null {
    return this.scene.fog === this.#fog ? this.#fog : null;
  }

  setBackgroundColor(colour: number): void {
    this.#background = colour;
    this.paintBackground(colour);
    this.#fog.color.set(colour);
    this.fondClair = isLightBackground(colour);
    this.layers.ink(this.#ink());
    this.updateFog(timing.now(), true);
  }

  /** Sets the live background; a look that owns it for a while keeps the colour for later. */
  protected paintBackground(colour: number): void {
    (this.scene.background as THREE.Color).set(colour);
  }

  setAmbientIntensity(value: number): void {
    this.lights.setAmbientIntensity(value);
  }

  setLightMode(mode: LightMode): void {
    this.lights.setLightMode(mode);
  }

  setHeadlightIntensity(value: number): void {
    this.lights.setHeadlightIntensity(value);
  }

  setFixedLightIntensity(value: number): void {
    this.lights.setFixedLightIntensity(value);
  }

  setFixedLightAngles(azimuthDeg: number, elevationDeg: number): void {
    this.lights.setFixedLightAngles(azimuthDeg, elevationDeg);
  }

  /**
   * The next frame keeps the picture as last drawn, so what changes around it (a panel
   * opening) is painted without waiting for a redraw its own move will replace.
   */
  holdNextDraw(): void {
    this.#drawHeld = true;
  }

  setOcclusion(left: number, right: number, top = 0): void {
    this.occlusion.gauche = Math.max(0, left);
    this.occlusion.droite = Math.max(0, right);
    this.occlusion.haut = Math.max(0, top);
    this.appliquerDecalageVue();
  }

  /** Fog range and far plane from the camera's distance and the scene's size; at most every 150 ms unless forced. */
  updateFog(now: number, force = false): void {
    if (!force && now - this.lastFogUpdate < THROTTLE_MS) return;
    this.lastFogUpdate = now;
    const sphere = this.sceneSphere();
    if (!sphere) return;
    const d = this.camera.position.distanceTo(this.controls.target);
    const r = sphere.radius;
    if (this.scene.fog === this.#fog) {
      const range = fogRange(d, r, this.fondClair);
      this.#fog.near = range.near;
      this.#fog.far = range.far;
    }
    const far = grownFarPlane(this.camera.far, d, r);
    if (far > this.camera.far) {
      this.camera.far = far;
      this.camera.updateProjectionMatrix();
    }
  }

  handleResize(): void {
    const width = this.container.clientWidth;
    const height = this.container.clientHeight;
    this.tailleVue.l = width;
    this.tailleVue.h = height;
    if (width === 0 || height === 0) return;
    this.decalageCanevas.x = this.container.offsetLeft;
    this.decalageCanevas.y = this.container.offsetTop;
    this.camera.aspect = width / height;
    this.appliquerDecalageVue();
    this.renderer.setSize(width, height);
    this.layers.resize(this.#drawingSize());
  }

  /** Puts the camera's optical axis on the centre of the area the panels leave free. */
  appliquerDecalageVue(): void {
    const w = this.largeurVue;
    const h = this.hauteurVue;
    const offset = viewOffset(w, h, this.occlusion, this.cockpitVehicleId !== null);
    if (offset.x === 0 && offset.y === 0) this.camera.clearViewOffset();
    else this.camera.setViewOffset(w, h, offset.x, offset.y, w, h);
    this.camera.updateProjectionMatrix();
  }

  demanderPrechauffage(): void {
    this.warmUp.demanderPrechauffage();
  }

  prechauffer(): Promise<void> {
    return this.warmUp.prechauffer();
  }

  readonly renderLoop = (): void => {
    this.animationFrameId = null;
    if (this.disposed) return;
    try {
      const now = timing.now();
      const frameTimeMs = now - this.lastFrameTime;
      this.lastFrameTime = now;
      this.frameCount += 1;
      this.stats.frameTimeMs = frameTimeMs;
      const elapsed = now - this.fpsWindowStart;
      if (elapsed >= FPS_WINDOW_MS) {
        this.stats.fps = Math.round((this.frameCount * 1000) / elapsed);
        this.frameCount = 0;
        this.fpsWindowStart = now;
      }
      const frame: FrameTime = { now, frameTimeMs, dt: Math.min(frameTimeMs / 1000, MAX_ANIMATION_DT) };
      this.frameSteps.run(frame);
    } finally {
      // A step that disposed the scene (or lost the context) leaves no frame pending.
      if (!this.disposed) this.animationFrameId = timing.requestFrame(this.renderLoop);
    }
  };

  dispose(): void {
    if (this.fermee) return;
    this.fermee = true;
    this.disposed = true;
    const canvas = this.renderer.domElement;
    canvas.removeEventListener('webglcontextlost', this.#onContextLost);
    if (this.animationFrameId !== null) timing.cancelFrame(this.animationFrameId);
    this.animationFrameId = null;
    this.#resizeObserver.disconnect();
    this.controls.dispose();
    this.disposeParts();
    this.layers.dispose();
    this.transformControls.detach();
    this.transformControls.getHelper().removeFromParent();
    this.transformControls.dispose();

    this.renderer.dispose();
    this.renderer.forceContextLoss();
    canvas.remove();
    this.#contextLostLine?.remove();
    this.#contextLostLine = null;
  }

  /** What is not a layer goes here, before the layers. */
  protected disposeParts(): void {}

  #defineCoreSteps(): void {
    const steps = this.frameSteps;
    steps.define('orbitControls', () => {
      this.controls.update();
    });
    steps.define('fog', ({ now }) => this.updateFog(now));
    steps.define('draw', ({ dt }) => {
      const held = this.#drawHeld;
      this.#drawHeld = false;
      if (held || this.warmUp.rendusSuspendus > 0) return;
      if (this.drawingHolds > 0) return;
      if (!this.drawThrough?.(dt)) this.renderer.render(this.scene, this.camera);
      this.afterDraw?.();
    });
  }

  #ink(): { fondClair: boolean; colour: number } {
    return { fondClair: this.fondClair, colour: inkFor(this.fondClair) };
  }

  #drawingSize(): { width: number; height: number; pixelRatio: number } {
    const size = this.renderer.getDrawingBufferSize(new THREE.Vector2());
    return { width: size.x, height: size.y, pixelRatio: this.renderer.getPixelRatio() };
  }

  #makeLayerHost(): LayerHost {
    const core = this;
    return {
      scene: this.scene,
      camera: this.camera,
      controls: this.controls,
      canvas: this.renderer.domElement,
      container: this.container,
      timing,
      get maxTextureSize() {
        return core.renderer.capabilities.maxTextureSize;
      },
      repere: (layerId) => this.repere(layerId),
      sonderRelief: (x, z) => this.sonderRelief(x, z),
      demanderPrechauffage: () => this.demanderPrechauffage(),
      requestFrame: (run) => void timing.requestFrame(() => run()),
      viewSize: () => ({ width: this.largeurVue, height: this.hauteurVue }),
      occlusion: this.occlusion,
      measuring: () => this.measuring(),
      on: (name, listener) => this.hooks.on(name, listener),
    };
  }

  readonly #onContextLost = (event: Event): void => {
    event.preventDefault();
    if (this.disposed) return;
    this.disposed = true;
    console.error(CONTEXT_LOST_CONSOLE);
    this.#contextLostLine = showContextLostNotice(this.container);
  };
}
