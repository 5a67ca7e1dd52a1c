import { GebcoContextLayer, type GebcoColorMode, type GebcoContextMesh } from '../../terrain';
import { BandedRayIndex } from '../context/bandedRayIndex';
import { timing } from '../pageTiming';
import type { SceneLayer } from '../core/sceneLayer';
import type { FeatureHost } from '../sceneHost';

// Bands are small (a few ms each), so an idle slice builds them for this long and stays far
// under a long task, while the whole context is still indexed in about a second.
const BAND_SLICE_MS = 10;
const IDLE_TIMEOUT_MS = 500;

/**
 * The surrounding seabed drawn around a survey: it follows its reference layer's
 * frame, exaggeration and palette, and answers height probes where the survey
 * has none.
 */
export class GebcoContext implements SceneLayer {
  readonly id = 'gebcoContext';
  referenceLayerId: string | null = null;
  layer: GebcoContextLayer | null = null;
  #rays: BandedRayIndex | null = null;
  #slicing = false;
  readonly #host: FeatureHost;

  constructor(host: FeatureHost) {
    this.#host = host;
  }

  setReferenceLayer(layerId: string | null): void {
    this.referenceLayerId = layerId;
    const ref = layerId === null ? undefined : this.#host.terrain.layers.get(layerId);
    if (!this.layer) return;
    this.layer.material.setVerticalExaggeration(ref?.exaggeration ?? 1);
    if (ref) this.#followPalette(ref.palette, ref.invertRamp);
  }

  setMesh(mesh: GebcoContextMesh, range: { min: number; max: number }): void {
    if (!this.layer) {
      const ref = this.#reference();
      const layer = new GebcoContextLayer(range, ref?.palette ?? 'deep');
      const m = layer.material;
      m.setVerticalExaggeration(ref?.exaggeration ?? 1);
      m.setGrid(this.#host.terrain.effectiveGrid());
      m.setCourbeTons(true);
      if (ref) m.setInvertRamp(ref.invertRamp);
      this.#host.scene.add(layer.group);
      this.layer = layer;
      this.#host.demanderPrechauffage();
    } else {
      this.layer.setElevationRange(range.min, range.max);
    }
    this.layer.setMesh(mesh);
    this.#rays?.dispose();
    this.#rays = mesh.triangleCount > 0 ? new BandedRayIndex(mesh) : null;
    this.#scheduleBands();
  }

  setVisible(visible: boolean): void {
    this.layer?.setVisible(visible);
  }

  setColorMode(mode: GebcoColorMode): void {
    this.layer?.material.setColorMode(mode);
  }

  setOpacity(opacity: number): void {
    if (this.layer) this.layer.material.opacity = opacity;
  }

  setGrain(amount: number): void {
    this.layer?.material.setGrain(amount);
  }

  dispose(): void {
    this.clear();
  }

  clear(): void {
    if (!this.layer) return;
    this.layer.group.removeFromParent();
    this.layer.dispose();
    this.layer = null;
    this.#rays?.dispose();
    this.#rays = null;
  }

  /** The context's true height under (x, z) for its reference layer, else null. */
  sampleElevation(layerId: string, x: number, z: number): number | null {
    if (layerId !== this.referenceLayerId || !this.layer) return null;
    return this.#rays?.heightAt(x, z) ?? null;
  }

  /** The context's true height under (x, z) while it shows, else null: the terrain probe's fallback. */
  relief(x: number, z: number): number | null {
    if (!this.layer || !this.layer.group.visible || !this.#rays) return null;
    return this.#rays.heightAt(x, z);
  }

  /** The ray index of the mesh shown, for pointer rays; null without one. */
  get rays(): BandedRayIndex | null {
    return this.#rays;
  }

  // The terrain layers call these through their hooks.

  onPaletteChanged(layerId: string, palette: string, invert: boolean): void {
    if (layerId === this.referenceLayerId) this.#followPalette(palette, invert);
  }

  onExaggerationChanged(layerId: string, factor: number): void {
    if (layerId === this.referenceLayerId) this.layer?.material.setVerticalExaggeration(factor);
  }

  onLayerRemoved(layerId: string): void {
    if (layerId === this.referenceLayerId) this.clear();
  }

  #reference() {
    return this.referenceLayerId === null ? undefined : this.#host.terrain.layers.get(this.referenceLayerId);
  }

  #followPalette(palette: string, invert: boolean): void {
    if (!this.layer) return;
    this.layer.material.setElevationPalette(palette);
    this.layer.material.setInvertRamp(invert);
  }

  // A few bands per idle slice, so a profile sampled meanwhile never waits on a whole tree.
  #scheduleBands(): void {
    if (this.#slicing || !this.#rays || this.#rays.pendingBands === 0) return;
    this.#slicing = true;
    timing.whenIdle(() => {
      this.#slicing = false;
      this.#rays?.buildSlice(() => timing.now(), BAND_SLICE_MS);
      this.#scheduleBands();
    }, IDLE_TIMEOUT_MS);
  }
}
