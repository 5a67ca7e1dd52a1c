import * as THREE from 'three';
import type { EnuProjector } from '../../geo';
import { DEFAULT_GRID_STEP, farthestExtent, noTerrainGridSide } from '../grid/noTerrainGridSide';
import type { DropLines, NoTerrainGrid } from '../grid';
import type { FeatureHost, LayerFrame } from '../sceneHost';

export interface NoTerrainSetting {
  projecteur: EnuProjector;
  pasM: number;
}

const EMPTY_SPHERE_RADIUS = 100;

/**
 * A project without terrain: vehicles drawn around a projector over a ground grid.
 * The grid shows only while the mode is on and the scene has no terrain layer.
 */
export class NoTerrainMode {
  setting: NoTerrainSetting | null = null;
  /** Positions drawn in the no-terrain frame this frame; the vehicle and ghost passes fill it. */
  readonly positionsSurGrille: { x: number; y: number; z: number }[] = [];
  readonly #host: FeatureHost;
  readonly #forceFog: () => void;
  #shown = false;

  constructor(host: FeatureHost, forceFog: () => void) {
    this.#host = host;
    this.#forceFog = forceFog;
  }

  get gridShown(): boolean {
    return this.#shown;
  }

  /** The grid's step while it shows, else null. */
  get shownStep(): number | null {
    return this.#shown && this.setting ? this.setting.pasM : null;
  }

  set(setting: NoTerrainSetting | null): void {
    const step = setting ? (setting.pasM > 0 ? setting.pasM : DEFAULT_GRID_STEP) : 0;
    const before = this.setting;
    if (!setting && !before) return;
    if (setting && before && before.projecteur === setting.projecteur && before.pasM === step) return;
    const grid = this.#grid();
    if (setting) {
      this.setting = { projecteur: setting.projecteur, pasM: step };
      const positions = this.#host.vehicleSide.layerlessPositions(setting.projecteur);
      grid.setPas(step);
      grid.setCote(noTerrainGridSide(0, farthestExtent(positions), step));
    } else {
      this.setting = null;
      this.#host.layers.get<DropLines>('chutes')?.vider();
    }
    this.refreshShown();
    this.#forceFog();
  }

  /** Shows or hides the grid by the rule; true when that changed. */
  refreshShown(): boolean {
    const shown = this.setting !== null && this.#host.terrain.layers.size === 0;
    this.#grid().setVisible(shown);
    const changed = shown !== this.#shown;
    this.#shown = shown;
    return changed;
  }

  /** The throttled frame step: the rule, then the side from this frame's positions. */
  update(): void {
    if (this.refreshShown()) this.#forceFog();
    if (!this.#shown || !this.setting) return;
    const grid = this.#grid();
    const current = grid.getCote();
    const side = noTerrainGridSide(current, farthestExtent(this.positionsSurGrille), this.setting.pasM);
    if (side === current) return;
    grid.setCote(side);
    this.#forceFog();
  }

  /** The frame of layer-less things while the grid shows. */
  frame(): LayerFrame | null {
    return this.#shown && this.setting ? { projector: this.setting.projecteur, exaggeration: 1, layer: null } : null;
  }

  /** The grid's square grown to hold every visible layer-less vehicle, kept at or below the grid. */
  box(): THREE.Box3 | null {
    if (!this.#shown || !this.setting) return null;
    const half = this.#grid().getCote() / 2;
    const box = new THREE.Box3(new THREE.Vector3(-half, 0, -half), new THREE.Vector3(half, 0, half));
    for (const p of this.#host.vehicleSide.layerlessPositions(this.setting.projecteur)) {
      box.expandByPoint(new THREE.Vector3(p.x, Math.min(p.y, 0), p.z));
    }
    return box;
  }

  sphere(): THREE.Sphere | null {
    const box = this.box();
    if (!box) return null;
    const sphere = box.getBoundingSphere(new THREE.Sphere());
    if (!(sphere.radius > 0)) sphere.radius = EMPTY_SPHERE_RADIUS;
    return sphere;
  }

  #grid(): NoTerrainGrid {
    return this.#host.layers.get<NoTerrainGrid>('grille')!;
  }
}
