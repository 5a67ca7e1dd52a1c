import type { CoverageTick } from '../coverage';
import type { SceneLayer } from '../core/sceneLayer';
import type { FeatureHost } from '../sceneHost';

export const COVERAGE_LAYER = 'coverageTextures';

/** What the draping calls on the coverage textures' layer. */
export interface CoverageTextures {
  /** Paints what was added since the last call and returns the draping data. */
  update(): CoverageTick;
}

export const COVERAGE_FAILED =
  'Coverage texture update failed -- coverage display may be stale until the next successful tick.';

/** The coverage paint on the terrain, refreshed every frame. */
export class CoverageDraping implements SceneLayer {
  readonly id = 'coverageDraping';
  readonly step = 'coverage';
  /** The colour version the layer materials hold; null forces them to take it again. */
  appliedColorVersion: number | null = null;
  /** Each vehicle's coverage colour, which replay ghosts are matched by. */
  readonly vehicleColors = new Map<string, string>();
  readonly #host: FeatureHost;

  constructor(host: FeatureHost) {
    this.#host = host;
  }

  forgetColours(): void {
    this.appliedColorVersion = null;
  }

  frame(): void {
    this.update();
  }

  update(): void {
    const { terrain, layers, vehicleSide: vehicles } = this.#host;
    const textures = layers.get<CoverageTextures>(COVERAGE_LAYER);
    if (!textures) return;
    try {
      const tick = textures.update();
      if (tick.colorVersion !== this.appliedColorVersion) {
        for (const layer of terrain.layers.values()) {
          tick.channelColors.forEach((colour, i) => layer.material.setCoverageColor(i, colour ?? undefined));
        }
        this.appliedColorVersion = tick.colorVersion;
      }
      const drawnOn = new Set(vehicles.layers().values());
      for (const id of drawnOn) {
        if (id !== null) terrain.layers.get(id)?.material.setCoverage(tick.drape);
      }
    } catch (error) {
      // Tried again next frame.
      console.error(COVERAGE_FAILED, error);
    }
  }
}
