import { invoke } from '../../shell/bridge';
import type { GeoBounds } from '../elevationGrid';
import { GEBCO_ATTRIBUTION, GEBCO_DATASET_URL, GEBCO_DISCLAIMER, type GebcoGrid } from './gebcoGrid';

/** The native reply of gebco_fetch_subset; a non-finite cell arrives as null. */
export interface GebcoSubset extends GeoBounds {
  gridWidth: number;
  gridHeight: number;
  elevations: (number | null)[];
  datasetVersion: string;
  resolutionArcsec: number;
}

export class GebcoProvider {
  readonly id = 'gebco';
  readonly displayName = 'GEBCO';

  /** Rejects with the native command's text unchanged. */
  async getElevationGrid(bounds: GeoBounds): Promise<GebcoGrid> {
    const { latMin, latMax, lonMin, lonMax } = bounds;
    const reply = await invoke<GebcoSubset>('gebco_fetch_subset', { latMin, latMax, lonMin, lonMax });
    const downloadedAtMs = Date.now();
    const elevations = new Float32Array(reply.elevations.length);
    let min = Infinity;
    let max = -Infinity;
    for (let i = 0; i < elevations.length; i++) {
      const v = reply.elevations[i] ?? 0;
      elevations[i] = v;
      if (v < min) min = v;
      if (v > max) max = v;
    }
    return {
      bounds: { latMin: reply.latMin, latMax: reply.latMax, lonMin: reply.lonMin, lonMax: reply.lonMax },
      gridWidth: reply.gridWidth,
      gridHeight: reply.gridHeight,
      elevations,
      elevationRange: { min, max },
      metadata: {
        source: this.displayName,
        datasetVersion: reply.datasetVersion,
        resolutionArcsec: reply.resolutionArcsec,
        downloadedAtMs,
        sourceUrl: GEBCO_DATASET_URL,
        attribution: GEBCO_ATTRIBUTION,
        disclaimer: GEBCO_DISCLAIMER,
      },
    };
  }
}
