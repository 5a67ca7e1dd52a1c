import { BufferAttribute, BufferGeometry, Group, Mesh } from 'three';
import { createTerrainMaterial, type TerrainMaterial } from '../look/terrainMaterial';
import type { GebcoContextMesh } from './contextTypes';

export const GEBCO_SOLID_COLOUR = '#5a6b78';
export const GEBCO_DEFAULT_OPACITY = 0.9;

/** The surrounding seabed: one plain, see-through surface drawn behind the survey. */
export class GebcoContextLayer {
  readonly group = new Group();
  readonly material: TerrainMaterial;
  #mesh: GebcoContextMesh | null = null;
  #object: Mesh | null = null;

  constructor(elevationRange: { min: number; max: number }, palette = 'deep') {
    this.group.name = 'gebco-context';
    this.material = createTerrainMaterial(elevationRange, palette, { supportsEdgeFade: true });
    this.material.setColorMode('solid');
    this.material.setSolidColor(GEBCO_SOLID_COLOUR);
    this.material.transparent = true;
    this.material.opacity = GEBCO_DEFAULT_OPACITY;
    // The survey drawn over it must never be hidden by it.
    this.material.depthWrite = false;
  }

  setMesh(mesh: GebcoContextMesh | null): void {
    if (this.#object) {
      this.group.remove(this.#object);
      this.#object.geometry.dispose();
      this.#object = null;
    }
    this.#mesh = mesh;
    if (!mesh || mesh.triangleCount === 0) return;
    const geometry = new BufferGeometry();
    geometry.setAttribute('position', new BufferAttribute(mesh.positions, 3));
    geometry.setAttribute('elevation', new BufferAttribute(mesh.elevations, 1));
    geometry.setAttribute('edgeFade', new BufferAttribute(mesh.edgeFade, 1));
    geometry.setIndex(new BufferAttribute(mesh.indices, 1));
    geometry.computeVertexNormals();
    geometry.computeBoundingSphere();
    this.#object = new Mesh(geometry, this.material);
    this.#object.name = 'gebco-context-surface';
    this.group.add(this.#object);
  }

  getMesh(): GebcoContextMesh | null {
    return this.#mesh;
  }

  setElevationRange(min: number, max: number): void {
    this.material.setElevationRange(min, max);
  }

  setVisible(visible: boolean): void {
    this.group.visible = visible;
  }

  dispose(): void {
    this.setMesh(null);
    this.material.rampTexture.dispose();
    this.material.coveragePlaceholderTexture.dispose();
    this.material.imageryPlaceholderTexture.dispose();
    this.material.dispose();
  }
}
