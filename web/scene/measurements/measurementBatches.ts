import * as THREE from 'three';
import type { XYZ } from './labelPlacement';
import { FILL_OPACITY, LINE_OPACITY, MEASUREMENT_COLOUR } from './measurementShape';

// The unselected measurements drawn together: every outline in one line set,
// every fill in one mesh and every vertex disc in one point set. Hundreds of
// measurements would otherwise cost three draws each, every frame; their parts
// share one colour, so drawing them together looks the same.

export interface BatchedShape {
  points: readonly XYZ[];
  closed: boolean;
  /** The fill's triangles as indices into points (empty without a fill). */
  triangles: readonly number[];
  /** Indices of the points that carry a disc. */
  vertices: readonly number[];
}

export class MeasurementBatches {
  readonly lines: THREE.LineSegments;
  readonly fills: THREE.Mesh;
  readonly discs: THREE.Points;

  constructor(discMaterial: THREE.PointsMaterial) {
    this.lines = new THREE.LineSegments(
      new THREE.BufferGeometry(),
      new THREE.LineBasicMaterial({ color: MEASUREMENT_COLOUR, transparent: true, opacity: LINE_OPACITY }),
    );
    this.lines.name = 'mesures-lignes';
    this.fills = new THREE.Mesh(
      new THREE.BufferGeometry(),
      new THREE.MeshBasicMaterial({ color: MEASUREMENT_COLOUR, transparent: true, opacity: FILL_OPACITY, depthWrite: false, side: THREE.DoubleSide, forceSinglePass: true }),
    );
    this.fills.name = 'mesures-surfaces';
    this.fills.renderOrder = 9;
    this.discs = new THREE.Points(new THREE.BufferGeometry(), discMaterial);
    this.discs.name = 'mesures-disques';
    this.discs.renderOrder = 11;
    for (const o of [this.lines, this.fills, this.discs]) {
      o.frustumCulled = false;
      o.visible = false;
      // Never moved: no matrix to compose each frame.
      o.matrixAutoUpdate = false;
    }
  }

  /** Draws these shapes and nothing else. */
  rebuild(shapes: readonly BatchedShape[]): void {
    let lineFloats = 0;
    let fillPoints = 0;
    let fillIndices = 0;
    let discFloats = 0;
    for (const s of shapes) {
      const n = s.points.length;
      if (n >= 2) lineFloats += 6 * (s.closed && n >= 3 ? n : n - 1);
      if (s.triangles.length > 0) {
        fillPoints += n;
        fillIndices += s.triangles.length;
      }
      discFloats += 3 * s.vertices.length;
    }
    const lines = new Float32Array(lineFloats);
    const fillPositions = new Float32Array(fillPoints * 3);
    const fillIndex = new Uint32Array(fillIndices);
    const discs = new Float32Array(discFloats);
    let l = 0;
    let f = 0;
    let fi = 0;
    let d = 0;
    for (const s of shapes) {
      const p = s.points;
      const n = p.length;
      if (n >= 2) {
        const segments = s.closed && n >= 3 ? n : n - 1;
        for (let i = 0; i < segments; i++) {
          const a = p[i];
          const b = p[(i + 1) % n];
          lines[l++] = a.x;
          lines[l++] = a.y;
          lines[l++] = a.z;
          lines[l++] = b.x;
          lines[l++] = b.y;
          lines[l++] = b.z;
        }
      }
      if (s.triangles.length > 0) {
        const base = f;
        for (const q of p) {
          fillPositions[f * 3] = q.x;
          fillPositions[f * 3 + 1] = q.y;
          fillPositions[f * 3 + 2] = q.z;
          f++;
        }
        for (const t of s.triangles) fillIndex[fi++] = base + t;
      }
      for (const v of s.vertices) {
        discs[d++] = p[v].x;
        discs[d++] = p[v].y;
        discs[d++] = p[v].z;
      }
    }
    replace(this.lines, (g) => g.setAttribute('position', new THREE.BufferAttribute(lines, 3)), lineFloats > 0);
    replace(
      this.fills,
      (g) => {
        g.setAttribute('position', new THREE.BufferAttribute(fillPositions, 3));
        g.setIndex(new THREE.BufferAttribute(fillIndex, 1));
      },
      fillIndices > 0,
    );
    replace(this.discs, (g) => g.setAttribute('position', new THREE.BufferAttribute(discs, 3)), discFloats > 0);
  }

  dispose(): void {
    for (const o of [this.lines, this.fills, this.discs]) {
      o.removeFromParent();
      o.geometry.dispose();
    }
    (this.lines.material as THREE.Material).dispose();
    (this.fills.material as THREE.Material).dispose();
  }
}

function replace(object: THREE.LineSegments | THREE.Mesh | THREE.Points, fill: (g: THREE.BufferGeometry) => void, any: boolean): void {
  object.geometry.dispose();
  const geometry = new THREE.BufferGeometry();
  if (any) fill(geometry);
  object.geometry = geometry;
  object.visible = any;
}
