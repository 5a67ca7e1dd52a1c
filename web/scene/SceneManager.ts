import * as THREE from 'three';
import { OrbitControls } from 'three/examples/jsm/controls/OrbitControls.js';
import { TransformControls } from 'three/examples/jsm/controls/TransformControls.js';
import { themeBackgroundColor } from '../shell';
import { captureFullFrame, captureThumbnail } from './capture/sceneCaptures';
import { CONTEXT_LOST_CONSOLE, showContextLostNotice } from './contextLostNotice';
import { FrameSteps, MAX_ANIMATION_DT, THROTTLE_MS, type FrameTime } from './frameSteps';
import { timing } from './pageTiming';
import { createSceneRenderers, type DepthScaleRuler, type LensPass, type SceneRenderers } from './sceneRenderers';
import { SceneLights, type LightMode } from './sceneLights';
import { texturesToUpload } from './texturesToUpload';
import { fogRange, grownFarPlane, inkFor, isLightBackground } from './viewLook';
import { viewOffset, type Occlusion } from './viewOffset';
import { ShaderWarmUp } from './warmUp';
import { createWebglRenderer, type SceneRendererEngine } from './webglRenderer';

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
 * The one object through which a project window draws in 3D: renderer, camera,
 * controls, lights, fog, the view offset, the frame loop, shader warm-up and
 * disposal. Features reach the scene through its methods and owned renderers.
 */
export class SceneManager {
  readonly container: HTMLElement;
  readonly scene = new THREE.Scene();
  readonly camera: THREE.PerspectiveCamera;
  readonly renderer: SceneRendererEngine;
  readonly controls: OrbitControls;
  readonly transformControls: TransformControls;
  readonly lights: SceneLights;
  readonly renderers: SceneRenderers;
  /** The ordered steps of each frame; features define their step's body. */
  readonly frameSteps = new FrameSteps();
  readonly warmUp: ShaderWarmUp;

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
  /** The vehicle the cockpit flies, or null; the cockpit turns the view offset off. */
  cockpitVehicleId: string | null = null;
  /** The realistic view's lens pass, while that view is on. */
  passeAbysse: LensPass | null = null;
  /** The depth ruler of the terrain layers, while one is shown. */
  echelleProfondeur: DepthScaleRuler | null = null;
  /** The scene's bounding sphere (terrain chunks, else the no-terrain grid), or null. */
  sceneSphere: () => THREE.Sphere | null = () => null;

  readonly #fog: THREE.Fog;
  #background: number;
  readonly #resizeObserver: ResizeObserver;
  #contextLostLine: HTMLElement | null = null;

  constructor(container: HTMLElement) {
    this.container = container;
    this.renderers = createSceneRenderers();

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
    this.#handDrawingBufferSize();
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

    this.transformControls = new TransformControls(this.camera, canvas);
    const handles = this.transformControls.getHelper();
    handles.visible = false;

    this.lights = new SceneLights(this.scene, this.camera);
    this.scene.add(this.renderers.terrainCursor.group);

    const r = this.renderers;
    this.scene.add(
      r.vehicleFleet.group,
      r.cameraFov.group,
      r.relativeNavigationLines.group,
      r.poiRenderer.group,
      r.ctdCastRenderer.group,
      r.currentArrowRenderer.group,
      r.cameraPathRenderer.group,
      r.measurementRenderer.group,
      r.modelRenderer.group,
      r.vectorLayers.group,
      r.heightScaleRenderer.group,
    );
    r.grille.setVisible(false);
    this.#handInk();
    this.scene.add(r.grille.mesh, r.chutes.group, r.fantomeRenderer.group);
    this.scene.add(handles);

    this.warmUp = new ShaderWarmUp({
      compile: () => this.renderer.compileAsync(this.scene, this.camera),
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
    r.vehicleFleet.onModelAttached(() => this.demanderPrechauffage());
    r.fantomeRenderer.onModelPlaced(() => this.demanderPrechauffage());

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
    this.animationFrameId = timing.requestFrame(this.renderLoop);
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
    (this.scene.background as THREE.Color).set(colour);
    this.#fog.color.set(colour);
    this.fondClair = isLightBackground(colour);
    this.#handInk();
    this.updateFog(timing.now(), true);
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
    this.passeAbysse?.mesurer(width, height, this.renderer.getPixelRatio());
    this.#handDrawingBufferSize();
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

  /** PNG bytes of the view, scaled to at most maxWidth, in the fixed dark thumbnail look. */
  captureThumbnail(maxWidth = 480): Promise<Uint8Array> {
    return captureThumbnail(this, maxWidth);
  }

  /** PNG bytes of the view cropped to 16:9 at full resolution, with caption lines and the logo. */
  captureFullFrame(captionLines: readonly string[]): Promise<Uint8Array> {
    return captureFullFrame(this, captionLines);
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

    this.echelleProfondeur?.dispose();
    this.echelleProfondeur = null;

    const r = this.renderers;
    r.poiRenderer.dispose();
    r.couchePoi.destroy();
    r.ctdCastRenderer.dispose();
    r.currentArrowRenderer.dispose();
    r.cameraPathRenderer.dispose();
    r.measurementRenderer.dispose();
    r.zonesEtiquettes.dispose();
    r.modelRenderer.dispose();
    r.heightScaleRenderer.dispose();
    r.terrainCursor.dispose();
    this.transformControls.detach();
    this.transformControls.getHelper().removeFromParent();
    this.transformControls.dispose();
    r.vehicleFleet.dispose();
    r.coverageTextures.dispose();
    r.imageryTextures.dispose();
    r.vectorLayers.dispose();
    r.cameraFov.dispose();
    r.relativeNavigationLines.dispose();
    r.grille.dispose();
    r.chutes.dispose();
    r.fantomeRenderer.dispose();

    this.passeAbysse?.detruire();
    this.passeAbysse = null;
    this.renderer.dispose();
    this.renderer.forceContextLoss();
    canvas.remove();
    this.#contextLostLine?.remove();
    this.#contextLostLine = null;
  }

  #defineCoreSteps(): void {
    const steps = this.frameSteps;
    steps.define('orbitControls', () => {
      this.controls.update();
    });
    steps.define('terrainCursor', () => this.renderers.terrainCursor.mettreAEchelle(this.camera));
    steps.define('fog', ({ now }) => this.updateFog(now));
    steps.define('measurementLabels', ({ now }) => {
      const r = this.renderers;
      if (!r.measurementRenderer.hasLabels()) return;
      const largeur = this.largeurVue;
      const hauteur = this.hauteurVue;
      r.measurementRenderer.layout({
        camera: this.camera,
        largeur,
        hauteur,
        ratio: this.renderer.getPixelRatio(),
        libre: { x0: 0, y0: 0, x1: largeur, y1: hauteur },
        exclusions: r.zonesEtiquettes.lire(now),
      });
    });
    steps.define('poiMarkers', ({ now }) =>
      this.renderers.poiRenderer.update(this.camera, this.largeurVue, this.hauteurVue, now),
    );
    steps.define('draw', ({ dt }) => {
      if (this.warmUp.rendusSuspendus > 0) return;
      if (this.passeAbysse) this.passeAbysse.rendre(dt);
      else this.renderer.render(this.scene, this.camera);
    });
  }

  #handInk(): void {
    const ink = inkFor(this.fondClair);
    this.renderers.grille.setEncre(ink);
    this.renderers.chutes.setEncre(ink);
    this.renderers.fantomeRenderer.setFondClair(this.fondClair);
  }

  #handDrawingBufferSize(): void {
    const size = this.renderer.getDrawingBufferSize(new THREE.Vector2());
    const ratio = this.renderer.getPixelRatio();
    const r = this.renderers;
    r.relativeNavigationLines.setResolution(size.x, size.y);
    r.chutes.setResolution(size.x, size.y, ratio);
    r.fantomeRenderer.setResolution(size.x, size.y, ratio);
    r.grille.setRatioPixels(ratio);
  }

  readonly #onContextLost = (event: Event): void => {
    event.preventDefault();
    if (this.disposed) return;
    this.disposed = true;
    console.error(CONTEXT_LOST_CONSOLE);
    this.#contextLostLine = showContextLostNotice(this.container);
  };
}

