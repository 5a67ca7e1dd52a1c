import * as THREE from 'three';
import type { SceneLayer } from '../core/sceneLayer';
import { canvasInk, subscribeTheme } from '../../shell';
import { anchorText, heightTicks, tickText } from './heightTicks';
import { bakeRulerLabel, disposeRulerLabel } from './rulerLabel';

// The ruler that stands at the pointer while the user holds S: a spine from the
// surface to the point, a tick every step, and the point's height.

export interface HeightRulerInput {
  anchorLocalPosition: { x: number; z: number };
  anchorTrueElevation: number;
  /** the frame height of sea level under the anchor: the frame's drop there (0 when left out) */
  surfaceLocalHeight?: number;
  exaggeration: number;
  distanceToCamera: number;
  verticalFovDegrees: number;
  viewportHeightPx: number;
}

export const RULER_LINE_OPACITY = 0.6;
const STUB_PX = 36;

export class HeightScaleRuler implements SceneLayer {
  readonly id = 'heightScaleRenderer';
  readonly group = new THREE.Group();

  get object(): THREE.Object3D {
    return this.group;
  }
  readonly #material: THREE.LineBasicMaterial;
  readonly #spine: THREE.Line;
  readonly #stubs: THREE.LineSegments;
  #ticks: THREE.Sprite[] = [];
  #anchor: THREE.Sprite | null = null;
  readonly #unsubscribe: () => void;

  constructor() {
    this.group.name = 'regle-hauteur';
    this.group.visible = false;
    this.#material = new THREE.LineBasicMaterial({ color: canvasInk(), transparent: true, opacity: RULER_LINE_OPACITY });
    this.#spine = new THREE.Line(new THREE.BufferGeometry(), this.#material);
    this.#stubs = new THREE.LineSegments(new THREE.BufferGeometry(), this.#material);
    this.#spine.frustumCulled = false;
    this.#stubs.frustumCulled = false;
    this.group.add(this.#spine, this.#stubs);
    this.#unsubscribe = subscribeTheme(() => this.#material.color.set(canvasInk()));
  }

  /** Stands the ruler at the anchor; none hides it. */
  update(input: HeightRulerInput | null): void {
    this.setVisible(input !== null);
    if (!input) return;
    const { x, z } = input.anchorLocalPosition;
    const e = input.anchorTrueElevation;
    const k = input.exaggeration;
    // labels read true elevations; each stands where that elevation lies in the frame
    const surface = input.surfaceLocalHeight ?? 0;
    const drawn = (h: number) => (surface + h) * k;
    const ticks = heightTicks(e);
    const stub = (Math.max(input.distanceToCamera, 0.001) * STUB_PX) / Math.max(input.viewportHeightPx, 1);

    this.#spine.geometry.dispose();
    this.#spine.geometry = new THREE.BufferGeometry().setFromPoints([new THREE.Vector3(x, drawn(e), z), new THREE.Vector3(x, drawn(0), z)]);
    this.#stubs.geometry.dispose();
    this.#stubs.geometry = new THREE.BufferGeometry().setFromPoints(
      ticks.flatMap((h) => [new THREE.Vector3(x, drawn(h), z), new THREE.Vector3(x + stub, drawn(h), z)]),
    );

    // Every update re-bakes: the old plates' textures go now.
    for (const s of this.#ticks) disposeRulerLabel(s);
    if (this.#anchor) disposeRulerLabel(this.#anchor);
    this.#ticks = ticks.map((h) => {
      const sprite = bakeRulerLabel(tickText(h), false);
      sprite.position.set(x + 1.3 * stub, drawn(h), z);
      this.group.add(sprite);
      return sprite;
    });
    this.#anchor = bakeRulerLabel(anchorText(e), true);
    this.#anchor.position.set(x + 1.3 * stub, drawn(e), z);
    this.group.add(this.#anchor);
  }

  setVisible(visible: boolean): void {
    this.group.visible = visible;
  }

  /** How many plates the ruler shows: its ticks and the anchor. */
  get labelCount(): number {
    return this.#ticks.length + (this.#anchor ? 1 : 0);
  }

  dispose(): void {
    this.#unsubscribe();
    for (const s of this.#ticks) disposeRulerLabel(s);
    if (this.#anchor) disposeRulerLabel(this.#anchor);
    this.#ticks = [];
    this.#anchor = null;
    this.#spine.geometry.dispose();
    this.#stubs.geometry.dispose();
    this.#material.dispose();
    this.group.removeFromParent();
  }
}
