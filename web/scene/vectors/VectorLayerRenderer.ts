import * as THREE from 'three';
import type { EnuProjector } from '../../geo';
import type { LayerHost, SceneLayer } from '../core/sceneLayer';
import type { Unsubscribe } from '../core/hooks';
import { PICK_TOLERANCE_PX } from '../pointer';
import { SegmentGrid } from './segmentGrid';
import { lineBlocks, pointBlocks, type VectorBlock } from './vectorBlocks';
import type { VectorLayerDrawing, VectorLayerInput, VectorPick } from './types';

export const VECTOR_LAYER_ID = 'vectorLayers';
export const VECTOR_DOT_PX = 6;

interface Drawn {
  input: VectorLayerInput;
  group: THREE.Group;
  material: THREE.LineBasicMaterial | THREE.PointsMaterial;
  blocks: VectorBlock[];
  /** What a hover searches. */
  grid: SegmentGrid | null;
}

/** Every segment (or dot, as a segment of no length) of the blocks, for the hover's grid. */
function gridOf(blocks: readonly VectorBlock[]): SegmentGrid | null {
  const n = blocks.reduce((sum, block) => sum + block.features.length, 0);
  if (n === 0) return null;
  const a = new Float32Array(n * 3);
  const b = new Float32Array(n * 3);
  const features = new Int32Array(n);
  let at = 0;
  for (const block of blocks) {
    const p = block.object.geometry.getAttribute('position').array as Float32Array;
    const dots = block.object instanceof THREE.Points;
    for (let s = 0; s < block.features.length; s++, at++) {
      const from = dots ? s * 3 : s * 6;
      const to = dots ? from : from + 3;
      a.set(p.subarray(from, from + 3), at * 3);
      b.set(p.subarray(to, to + 3), at * 3);
      features[at] = block.features[s];
    }
  }
  return new SegmentGrid(a, b, features);
}

function applyOpacity(material: THREE.Material, opacity: number): void {
  const transparent = opacity < 1;
  if (material.transparent !== transparent) material.needsUpdate = true;
  material.transparent = transparent;
  material.opacity = opacity;
  material.depthWrite = !transparent;
}

/**
 * Shapefile layers drawn over their terrain: each layer one group of blocks, its lines as
 * segments and its points as dots of constant screen size, picked by feature.
 */
export class VectorLayerRenderer implements SceneLayer, VectorLayerDrawing {
  readonly id = VECTOR_LAYER_ID;
  readonly object = new THREE.Group();
  readonly #layers = new Map<string, Drawn>();
  #host: LayerHost | null = null;
  #unsubscribe: Unsubscribe | null = null;

  constructor() {
    this.object.name = 'vectorLayers';
  }

  attach(host: LayerHost): void {
    this.#host = host;
    this.#unsubscribe = host.on('pickVectorFeature', (raycaster) => this.pickFeature(raycaster));
  }

  setLayer(input: VectorLayerInput, projector: EnuProjector, exaggeration: number): void {
    this.removeLayer(input.id);
    const colour = new THREE.Color(input.color);
    const material =
      input.geometryType === 'point'
        ? new THREE.PointsMaterial({ color: colour, size: VECTOR_DOT_PX, sizeAttenuation: false })
        : new THREE.LineBasicMaterial({ color: colour });
    applyOpacity(material, input.opacity);
    const group = new THREE.Group();
    group.name = `vector:${input.id}`;
    group.visible = input.visible;
    const drawn: Drawn = { input: { ...input }, group, material, blocks: [], grid: null };
    this.#build(drawn, projector, exaggeration);
    this.#layers.set(input.id, drawn);
    this.object.add(group);
    this.#host?.demanderPrechauffage();
  }

  /** The same layer again, its heights under a new exaggeration; colour, opacity and visibility kept. */
  rebuildForExaggeration(vectorId: string, projector: EnuProjector, exaggeration: number): void {
    const drawn = this.#layers.get(vectorId);
    if (!drawn) return;
    this.#freeBlocks(drawn);
    this.#build(drawn, projector, exaggeration);
  }

  removeLayer(vectorId: string): void {
    const drawn = this.#layers.get(vectorId);
    if (!drawn) return;
    this.#freeBlocks(drawn);
    drawn.material.dispose();
    drawn.group.removeFromParent();
    this.#layers.delete(vectorId);
  }

  setVisible(vectorId: string, visible: boolean): void {
    const drawn = this.#layers.get(vectorId);
    if (!drawn) return;
    drawn.group.visible = visible;
    drawn.input = { ...drawn.input, visible };
  }

  setOpacity(vectorId: string, opacity: number): void {
    const drawn = this.#layers.get(vectorId);
    if (!drawn) return;
    applyOpacity(drawn.material, opacity);
    drawn.input = { ...drawn.input, opacity };
  }

  setColor(vectorId: string, colour: string): void {
    const drawn = this.#layers.get(vectorId);
    if (!drawn) return;
    drawn.material.color.set(colour);
    drawn.input = { ...drawn.input, color: colour };
  }

  /** The feature nearest along the ray among the visible layers, within the pointer's tolerance in pixels. */
  pickFeature(raycaster: THREE.Raycaster): VectorPick | null {
    if (!this.object.visible) return null;
    const perMetre = PICK_TOLERANCE_PX * this.#pixelPerMetre();
    let best: (VectorPick & { distance: number }) | null = null;
    for (const [layerId, drawn] of this.#layers) {
      if (!drawn.group.visible || !drawn.grid) continue;
      const hit = drawn.grid.pick(raycaster.ray, perMetre);
      if (hit && (!best || hit.distance < best.distance)) best = { layerId, featureIndex: hit.featureIndex, distance: hit.distance };
    }
    return best && { layerId: best.layerId, featureIndex: best.featureIndex };
  }

  dispose(): void {
    for (const id of [...this.#layers.keys()]) this.removeLayer(id);
    this.#unsubscribe?.();
    this.#unsubscribe = null;
    this.#host = null;
  }

  #build(drawn: Drawn, projector: EnuProjector, exaggeration: number): void {
    const { input, material } = drawn;
    drawn.blocks =
      material instanceof THREE.PointsMaterial
        ? pointBlocks(input, projector, exaggeration, material)
        : lineBlocks(input, projector, exaggeration, material as THREE.LineBasicMaterial);
    for (const block of drawn.blocks) {
      block.object.frustumCulled = true;
      drawn.group.add(block.object);
    }
    drawn.group.updateMatrixWorld(true);
    drawn.grid = gridOf(drawn.blocks);
  }

  #freeBlocks(drawn: Drawn): void {
    for (const block of drawn.blocks) {
      block.object.geometry.dispose();
      block.object.removeFromParent();
    }
    drawn.blocks = [];
    drawn.grid = null;
  }

  /** Metres one pixel spans per metre of distance from the camera. */
  #pixelPerMetre(): number {
    const host = this.#host;
    const height = host?.viewSize().height ?? 0;
    if (!host || !(height > 0)) return 0;
    return (2 * Math.tan((host.camera.fov * Math.PI) / 360)) / height;
  }
}
