import type * as THREE from 'three';
import type { OrbitControls } from 'three/examples/jsm/controls/OrbitControls.js';
import type { TransformControls } from 'three/examples/jsm/controls/TransformControls.js';
import type { EnuProjector } from '../../geo';
import { headingPitchRollFromQuaternion, uniformScale } from './handleMaths';

export type TransformMode = 'translate' | 'rotate' | 'scale';

export type ModelTransformCommit =
  | { kind: 'translate'; lat: number; lon: number; trueElevation: number }
  | { kind: 'rotate'; headingDeg: number; pitchDeg: number; rollDeg: number }
  | { kind: 'scale'; displayScale: number };

/** What the placed-model layer lends the handles; nothing until it is filled. */
export interface ModelInstanceHooks {
  getInstanceGroup(instanceId: string): THREE.Object3D | null;
  getClonedRoot(instanceId: string): THREE.Object3D | null;
  updatePivotForScale(instanceId: string, scale: number): void;
  refreshSelectionHighlight(): void;
}

export interface ModelHandlesDeps {
  scene: THREE.Scene;
  transformControls: TransformControls;
  controls: OrbitControls;
  layerFrame(layerId: string): { projector: EnuProjector; exaggeration: number } | null;
}

/** Move, rotate and scale handles on a placed model, and the records their release commits. */
export class ModelHandles {
  mode: TransformMode | null = null;
  instanceId: string | null = null;
  layerId: string | null = null;
  scaleDragStart = 1;
  onCommitted: ((instanceId: string, commit: ModelTransformCommit) => void) | null = null;
  models: ModelInstanceHooks = {
    getInstanceGroup: () => null,
    getClonedRoot: () => null,
    updatePivotForScale() {},
    refreshSelectionHighlight() {},
  };
  readonly #d: ModelHandlesDeps;

  constructor(deps: ModelHandlesDeps) {
    this.#d = deps;
    const t = deps.transformControls as unknown as THREE.EventDispatcher<Record<string, { value?: unknown }>>;
    t.addEventListener('dragging-changed', (e) => {
      deps.controls.enabled = !e.value;
    });
    t.addEventListener('mouseDown', () => this.#pressed());
    t.addEventListener('objectChange', () => this.#changed());
    t.addEventListener('mouseUp', () => this.#released());
  }

  set(mode: TransformMode | null, instanceId: string | null, layerId: string | null): void {
    this.mode = mode;
    this.instanceId = instanceId;
    this.layerId = layerId;
    const t = this.#d.transformControls;
    const helper = t.getHelper();
    const target = mode && instanceId ? (mode === 'scale' ? this.models.getClonedRoot(instanceId) : this.models.getInstanceGroup(instanceId)) : null;
    if (!mode || !target) {
      t.detach();
      helper.removeFromParent();
      helper.visible = false;
      return;
    }
    if (!helper.parent) this.#d.scene.add(helper);
    helper.visible = true;
    t.setMode(mode);
    t.attach(target);
  }

  #pressed(): void {
    if (this.mode !== 'scale' || !this.instanceId) return;
    this.scaleDragStart = this.models.getClonedRoot(this.instanceId)?.scale.x ?? 1;
  }

  #changed(): void {
    const id = this.instanceId;
    if (this.mode === 'scale' && id) {
      const root = this.models.getClonedRoot(id);
      if (root) {
        const s = uniformScale(this.scaleDragStart, root.scale);
        root.scale.setScalar(s);
        this.models.updatePivotForScale(id, s);
      }
    }
    this.models.refreshSelectionHighlight();
  }

  #released(): void {
    const id = this.instanceId;
    if (!id || !this.mode || !this.onCommitted) return;
    const commit = this.commitFor(id, this.mode);
    if (commit) this.onCommitted(id, commit);
  }

  commitFor(id: string, mode: TransformMode): ModelTransformCommit | null {
    if (mode === 'scale') {
      const root = this.models.getClonedRoot(id);
      return root ? { kind: 'scale', displayScale: root.scale.x } : null;
    }
    const group = this.models.getInstanceGroup(id);
    if (!group) return null;
    if (mode === 'rotate') return { kind: 'rotate', ...headingPitchRollFromQuaternion(group.quaternion) };
    const frame = this.layerId ? this.#d.layerFrame(this.layerId) : null;
    if (!frame) return null;
    const p = group.position;
    const g = frame.projector.toGeodetic(p.x, -p.z, p.y / frame.exaggeration);
    return { kind: 'translate', lat: g.lat, lon: g.lon, trueElevation: g.elevation };
  }
}
