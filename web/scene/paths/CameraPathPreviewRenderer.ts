import * as THREE from 'three';
import type { SceneLayer } from '../core/sceneLayer';
import { canvasInk, subscribeTheme } from '../../shell';
import { clearKeyframeIconCache, keyframeIcon } from './keyframeIcons';

// Saved fly-through paths shown as numbered keyframe icons joined by a line.

export const KEYFRAME_SPRITE_SCALE = 0.06;
export const PATH_LINE_OPACITY = 0.7;

export interface CameraPathPreview {
  id: string;
  points: readonly { x: number; y: number; z: number }[];
}

interface Entry {
  group: THREE.Group;
  sprites: THREE.Sprite[];
  line: THREE.Line<THREE.BufferGeometry, THREE.LineBasicMaterial>;
  count: number;
}

export class CameraPathPreviewRenderer implements SceneLayer {
  readonly id = 'cameraPathRenderer';
  readonly group = new THREE.Group();

  get object(): THREE.Object3D {
    return this.group;
  }
  readonly #entries = new Map<string, Entry>();
  readonly #unsubscribe: () => void;

  constructor() {
    this.group.name = 'chemins-camera';
    this.#unsubscribe = subscribeTheme(() => this.repeindre());
  }

  upsert({ id, points }: CameraPathPreview): void {
    let entry = this.#entries.get(id);
    if (!entry) {
      const group = new THREE.Group();
      group.name = `chemin-camera:${id}`;
      const material = new THREE.LineBasicMaterial({ color: canvasInk(), transparent: true, opacity: PATH_LINE_OPACITY });
      const line = new THREE.Line(new THREE.BufferGeometry(), material);
      line.frustumCulled = false;
      group.add(line);
      entry = { group, sprites: [], line, count: 0 };
      this.#entries.set(id, entry);
      this.group.add(group);
    }
    this.#dropSprites(entry);
    entry.sprites = points.map((p, i) => {
      const sprite = new THREE.Sprite(
        new THREE.SpriteMaterial({ map: keyframeIcon(i), sizeAttenuation: false, depthTest: false, depthWrite: false }),
      );
      sprite.position.set(p.x, p.y, p.z);
      sprite.scale.set(KEYFRAME_SPRITE_SCALE, KEYFRAME_SPRITE_SCALE, 1);
      sprite.renderOrder = 11;
      entry.group.add(sprite);
      return sprite;
    });
    if (points.length >= 2) {
      if (points.length !== entry.count) {
        entry.line.geometry.dispose();
        entry.line.geometry = new THREE.BufferGeometry();
      }
      entry.line.geometry.setFromPoints(points.map((p) => new THREE.Vector3(p.x, p.y, p.z)));
      entry.line.visible = true;
    } else {
      entry.line.visible = false;
    }
    entry.count = points.length;
  }

  remove(id: string): void {
    const entry = this.#entries.get(id);
    if (!entry) return;
    this.#entries.delete(id);
    this.#dropSprites(entry);
    entry.line.geometry.dispose();
    entry.line.material.dispose();
    entry.group.removeFromParent();
  }

  setLayerVisible(visible: boolean): void {
    this.group.visible = visible;
  }

  /** Theme change: fresh icons and line colour. */
  repeindre(): void {
    clearKeyframeIconCache();
    const ink = canvasInk();
    for (const entry of this.#entries.values()) {
      entry.sprites.forEach((s, i) => {
        s.material.map = keyframeIcon(i);
        s.material.needsUpdate = true;
      });
      entry.line.material.color.set(ink);
    }
  }

  /** Visible keyframe icons and whether the line shows, per path. */
  apercu(id: string): { icons: number; line: boolean } | null {
    const entry = this.#entries.get(id);
    return entry ? { icons: entry.sprites.length, line: entry.line.visible } : null;
  }

  dispose(): void {
    for (const id of [...this.#entries.keys()]) this.remove(id);
    this.#unsubscribe();
    clearKeyframeIconCache();
    this.group.removeFromParent();
  }

  #dropSprites(entry: Entry): void {
    for (const s of entry.sprites) {
      s.removeFromParent();
      s.material.dispose();
    }
    entry.sprites = [];
  }
}
