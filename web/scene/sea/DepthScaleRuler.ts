import * as THREE from 'three';
import { loadFonts, subscribeTheme } from '../../shell';
import { bakeDepthLabel, type BakedLabel } from './depthLabel';
import { depthTicks, drawnHeight, FLAT_FRAME, type RulerFrame } from './depthTicks';
import {
  chooseCorner,
  LABEL_GAP_PX,
  orderCorners,
  STUB_PX,
  type ReadableZone,
  type ScreenBox,
  type ScreenPoint,
  type Side,
} from './rulerReadability';
import type { SeaBounds } from './seaBounds';

const LINE_COLOUR = 0x8b98a5;
const SPINE_PUSH = 0.015;
/** Box corners in the order the ruler names them; 3 is (minX, maxZ), where it starts. */
const SOUTH_WEST = 3;
/** One list for no panels, so a caller without any does not re-run the pass each frame. */
const NO_PANELS: readonly ScreenBox[] = Object.freeze([]);

interface Tick {
  depth: number;
  sprite: THREE.Sprite<THREE.Object3DEventMap>;
  label: BakedLabel;
}

/** The depth scale at a corner of the terrain box, its labels kept readable as the camera turns. */
export class DepthScaleRuler {
  readonly group = new THREE.Group();
  readonly lineMaterial = new THREE.LineBasicMaterial({ color: LINE_COLOUR, transparent: true, opacity: 0.85 });
  readonly spine: THREE.Line;
  readonly stubs: THREE.LineSegments;
  ticks: Tick[] = [];
  corner = SOUTH_WEST;
  side: Side = -1;
  readonly ratio: number;
  #bounds: SeaBounds;
  #exaggeration = 1;
  #frame: RulerFrame = FLAT_FRAME;
  #dirty = true;
  #last = {
    world: new THREE.Matrix4(),
    projection: new THREE.Matrix4(),
    w: 0,
    h: 0,
    zone: { g: 0, d: 0, haut: 0, bas: 0 },
    exclusions: NO_PANELS,
  };
  readonly #stopTheme: () => void;
  #disposed = false;

  constructor(bounds: SeaBounds, ratio = Math.min(globalThis.devicePixelRatio || 1, 2)) {
    this.group.name = 'echelle-profondeur';
    this.ratio = ratio;
    this.#bounds = { ...bounds };
    this.spine = new THREE.Line(new THREE.BufferGeometry(), this.lineMaterial);
    this.stubs = new THREE.LineSegments(new THREE.BufferGeometry(), this.lineMaterial);
    this.spine.frustumCulled = false;
    this.stubs.frustumCulled = false;
    this.group.add(this.spine, this.stubs);
    this.#rebuild();
    this.#stopTheme = subscribeTheme(() => this.rebake());
    // Labels baked before the mono face arrived are drawn again with it.
    void loadFonts().then(() => {
      if (!this.#disposed) this.rebake();
    });
  }

  get visible(): boolean {
    return this.group.visible;
  }

  get bounds(): Readonly<SeaBounds> {
    return this.#bounds;
  }

  setVisible(visible: boolean): void {
    if (visible && !this.group.visible) this.#dirty = true;
    this.group.visible = visible;
  }

  setBounds(bounds: SeaBounds): void {
    // The layers hand the same box again on every visibility or exaggeration change.
    const b = this.#bounds;
    const same = (Object.keys(bounds) as (keyof SeaBounds)[]).every((k) => bounds[k] === b[k]);
    if (same && this.ticks.length > 0) return;
    this.#bounds = { ...bounds };
    this.corner = SOUTH_WEST;
    this.#rebuild();
  }

  /**
   * How a true elevation stands in the scene at the ruler's corner: the ticks
   * read depths, and each sits where that depth lies in the tangent frame.
   */
  setFrame(frame: RulerFrame | null): void {
    const next = frame ?? FLAT_FRAME;
    if (next === this.#frame) return;
    this.#frame = next;
    this.#placeSpine();
    this.#dirty = true;
  }

  setVerticalExaggeration(factor: number): void {
    if (factor === this.#exaggeration) return;
    this.#exaggeration = factor;
    this.#placeSpine();
    this.#dirty = true;
  }

  /** Bakes every label again in the current theme and fonts. */
  rebake(): void {
    for (const tick of this.ticks) {
      tick.label.texture.dispose();
      tick.label = bakeDepthLabel(tick.depth, this.ratio);
      tick.sprite.material.map = tick.label.texture;
      tick.sprite.material.needsUpdate = true;
    }
    this.#dirty = true;
  }

  /**
   * Picks the corner and side whose labels can be read in the zone, clear of the overlay panels;
   * skipped while nothing changed (the panels' list is the same object while they stay put).
   */
  majLisibilite(
    camera: THREE.PerspectiveCamera,
    width: number,
    height: number,
    zone: ReadableZone,
    exclusions: readonly ScreenBox[] = NO_PANELS,
  ): void {
    if (!this.group.visible || this.ticks.length === 0 || width <= 0 || height <= 0) return;
    camera.updateMatrixWorld();
    const last = this.#last;
    const same =
      !this.#dirty &&
      last.world.equals(camera.matrixWorld) &&
      last.projection.equals(camera.projectionMatrix) &&
      last.w === width &&
      last.h === height &&
      last.zone.g === zone.g &&
      last.zone.d === zone.d &&
      last.zone.haut === zone.haut &&
      last.zone.bas === zone.bas &&
      last.exclusions === exclusions;
    if (same) return;
    last.world.copy(camera.matrixWorld);
    last.projection.copy(camera.projectionMatrix);
    last.w = width;
    last.h = height;
    last.zone = { ...zone };
    last.exclusions = exclusions;
    this.#dirty = false;

    const view = camera.matrixWorldInverse;
    const b = this.#bounds;
    const cornerViews = [0, 1, 2, 3].map((c) => {
      const [x, z] = this.#cornerXZ(c, false);
      const p = new THREE.Vector3(x, b.seaLevel, z);
      const depth = -p.clone().applyMatrix4(view).z;
      return { depth, inFront: depth > camera.near, screenX: toScreen(p, camera, width, height).x };
    });
    const order = orderCorners(cornerViews);
    const sizes = this.ticks.map((t) => ({ w: t.label.width, h: t.label.height }));
    const projected = order.map((c) => this.#tickPoints(c).map((p) => toScreen(p, camera, width, height)));
    const choice = chooseCorner(projected, sizes, zone, exclusions);
    if (!choice) return;
    const corner = order[choice.corner];
    if (corner !== this.corner) {
      this.corner = corner;
      this.#placeSpine();
    }
    this.side = choice.side;
    this.#placeLabels(camera, height, choice.shown);
  }

  dispose(): void {
    this.#disposed = true;
    this.#stopTheme();
    this.group.removeFromParent();
    this.spine.geometry.dispose();
    this.stubs.geometry.dispose();
    this.lineMaterial.dispose();
    this.#freeTicks();
  }

  #rebuild(): void {
    this.#freeTicks();
    this.ticks = depthTicks(this.#bounds).map((depth) => {
      const label = bakeDepthLabel(depth, this.ratio);
      const material = new THREE.SpriteMaterial({ map: label.texture, depthTest: false, depthWrite: false, sizeAttenuation: false, fog: false, transparent: true });
      const sprite = new THREE.Sprite(material);
      sprite.renderOrder = 10;
      sprite.name = `profondeur:${depth}`;
      sprite.visible = false;
      this.group.add(sprite);
      return { depth, sprite, label };
    });
    this.stubs.geometry.dispose();
    this.stubs.geometry = new THREE.BufferGeometry();
    this.stubs.geometry.setAttribute('position', new THREE.BufferAttribute(new Float32Array(this.ticks.length * 6), 3));
    this.#placeSpine();
    this.#dirty = true;
  }

  #freeTicks(): void {
    for (const tick of this.ticks) {
      tick.sprite.removeFromParent();
      tick.sprite.material.dispose();
      tick.label.texture.dispose();
    }
    this.ticks = [];
  }

  /** A corner of the box, pushed outward along its diagonal when `pushed`. */
  #cornerXZ(corner: number, pushed = true): [number, number] {
    const b = this.#bounds;
    const x = corner === 1 || corner === 2 ? b.maxX : b.minX;
    const z = corner >= 2 ? b.maxZ : b.minZ;
    if (!pushed) return [x, z];
    const cx = (b.minX + b.maxX) / 2;
    const cz = (b.minZ + b.maxZ) / 2;
    const length = Math.hypot(x - cx, z - cz);
    const push = Math.max(b.maxX - b.minX, b.maxZ - b.minZ, 1) * SPINE_PUSH;
    return length > 0 ? [x + ((x - cx) / length) * push, z + ((z - cz) / length) * push] : [x, z];
  }

  /** Drawn scene y at (x, z) of a true elevation. */
  #drawnAt(x: number, z: number, elevation: number): number {
    const seaLevel = this.#bounds.seaLevel;
    return drawnHeight(this.#frame(x, z, elevation), seaLevel, this.#exaggeration);
  }

  #tickPoints(corner: number): THREE.Vector3[] {
    const [x, z] = this.#cornerXZ(corner);
    const seaLevel = this.#bounds.seaLevel;
    return this.ticks.map((t) => new THREE.Vector3(x, this.#drawnAt(x, z, seaLevel - t.depth), z));
  }

  #placeSpine(): void {
    const [x, z] = this.#cornerXZ(this.corner);
    const b = this.#bounds;
    // from the surface to the bottom as they stand at this corner, so every tick lies on it
    const top = this.#drawnAt(x, z, b.seaLevel);
    const bottom = this.#drawnAt(x, z, b.bottomElevation);
    this.spine.geometry.dispose();
    this.spine.geometry = new THREE.BufferGeometry().setFromPoints([new THREE.Vector3(x, top, z), new THREE.Vector3(x, bottom, z)]);
  }

  #placeLabels(camera: THREE.PerspectiveCamera, height: number, shown: readonly boolean[]): void {
    const s = (2 * Math.tan(THREE.MathUtils.degToRad(camera.fov) / 2)) / height;
    const right = new THREE.Vector3().setFromMatrixColumn(camera.matrixWorld, 0).normalize();
    const forward = camera.getWorldDirection(new THREE.Vector3());
    const eye = camera.getWorldPosition(new THREE.Vector3());
    const stubs = this.stubs.geometry.getAttribute('position') as THREE.BufferAttribute;
    const points = this.#tickPoints(this.corner);
    points.forEach((p, i) => {
      const depth = Math.max(p.clone().sub(eye).dot(forward), camera.near);
      const perPx = s * depth;
      const end = p.clone().addScaledVector(right, this.side * STUB_PX * perPx);
      stubs.setXYZ(2 * i, p.x, p.y, p.z);
      stubs.setXYZ(2 * i + 1, end.x, end.y, end.z);
      const { sprite, label } = this.ticks[i];
      sprite.position.copy(p).addScaledVector(right, this.side * LABEL_GAP_PX * perPx);
      sprite.center.set(this.side < 0 ? 1 : 0, 0.5);
      sprite.scale.set(label.width * s, label.height * s, 1);
      sprite.visible = shown[i];
    });
    stubs.needsUpdate = true;
  }
}

function toScreen(p: THREE.Vector3, camera: THREE.PerspectiveCamera, width: number, height: number): ScreenPoint {
  const depth = -p.clone().applyMatrix4(camera.matrixWorldInverse).z;
  const ndc = p.clone().project(camera);
  return { x: ((ndc.x + 1) / 2) * width, y: ((1 - ndc.y) / 2) * height, hidden: depth <= camera.near };
}
