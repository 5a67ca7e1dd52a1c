import * as THREE from 'three';
import { RealisticSeaSurface } from './RealisticSeaSurface';
import type { SeaBounds } from './seaBounds';
import { seaSurfaceGeometry, seaWallsGeometry } from './seaGeometry';
import { SeaMaterial } from './seaMaterial';
import { defaultWaterStyle, type WaterStyle } from '../../terrain';

const EMPTY_BOX: SeaBounds = { minX: 0, maxX: 0, minZ: 0, maxZ: 0, seaLevel: 0, bottomElevation: 0 };

/** A terrain layer's translucent sea: a surface, four walls and, on demand, the reflective surface. */
export class SeaVolume {
  readonly group = new THREE.Group();
  readonly material = new SeaMaterial();
  readonly surface: THREE.Mesh<THREE.BufferGeometry, SeaMaterial>;
  readonly walls: THREE.Mesh<THREE.BufferGeometry, SeaMaterial>;
  realistic: RealisticSeaSurface | null = null;
  #bounds: SeaBounds;
  #style: WaterStyle = { ...defaultWaterStyle };
  #exaggeration = 1;

  constructor(bounds: SeaBounds = EMPTY_BOX) {
    this.group.name = 'mer';
    this.#bounds = { ...bounds };
    this.surface = new THREE.Mesh(seaSurfaceGeometry(bounds), this.material);
    this.walls = new THREE.Mesh(seaWallsGeometry(bounds), this.material);
    // The shader moves vertices, so three's bounds would cull the wrong box.
    this.surface.frustumCulled = false;
    this.walls.frustumCulled = false;
    this.surface.name = 'mer-surface';
    this.walls.name = 'mer-parois';
    this.group.add(this.surface, this.walls);
    this.material.setSeaLevelAndBottom(bounds.seaLevel, bounds.bottomElevation);
    this.setStyle(this.#style);
  }

  get bounds(): Readonly<SeaBounds> {
    return this.#bounds;
  }

  getSeaLevel(): number {
    return this.#bounds.seaLevel;
  }

  setBounds(bounds: SeaBounds): void {
    this.#bounds = { ...bounds };
    this.surface.geometry.dispose();
    this.walls.geometry.dispose();
    this.surface.geometry = seaSurfaceGeometry(bounds);
    this.walls.geometry = seaWallsGeometry(bounds);
    this.material.setSeaLevelAndBottom(bounds.seaLevel, bounds.bottomElevation);
    this.realistic?.setBounds(bounds);
  }

  setStyle(style: WaterStyle): void {
    this.#style = { ...style };
    this.group.visible = style.visible;
    this.material.setOpacity(style.opacity);
    this.material.setWaterColor(style.color);
    this.material.setDepthGradient(style.depthGradient);
    this.walls.visible = style.showSides;
    if (style.realisticSurface) {
      if (!this.realistic) {
        this.realistic = new RealisticSeaSurface(this.#bounds);
        this.group.add(this.realistic.mesh);
      }
      this.realistic.setColor(style.color);
      this.realistic.setVisible(style.showSurface);
      this.surface.visible = false;
    } else {
      this.realistic?.setVisible(false);
      this.surface.visible = style.showSurface;
    }
  }

  setVerticalExaggeration(factor: number): void {
    this.#exaggeration = factor;
    this.material.setVerticalExaggeration(factor);
  }

  get verticalExaggeration(): number {
    return this.#exaggeration;
  }

  /** Advances the realistic surface's waves while it is shown. */
  update(seconds: number): void {
    if (this.group.visible && this.realistic?.mesh.visible) this.realistic.update(seconds);
  }

  dispose(): void {
    this.group.removeFromParent();
    this.surface.geometry.dispose();
    this.walls.geometry.dispose();
    this.material.dispose();
    this.realistic?.dispose();
    this.realistic = null;
  }
}
