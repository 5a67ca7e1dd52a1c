import type { GeoBounds } from '../elevationGrid';

/** The page's copy of the dataset address the native command fetches from. */
export const GEBCO_DATASET_URL =
  'https://dap.ceda.ac.uk/thredds/dodsC/bodc/gebco/global/gebco_2026/ice_surface_elevation/netcdf/GEBCO_2026.nc';

export const GEBCO_ATTRIBUTION =
  'GEBCO Bathymetric Compilation Group 2026(2026). The GEBCO_2026 Grid - a continuous terrain model for oceans and land at 15 arc-second intervals. NERC EDS British Oceanographic Data Centre NOC. doi:10.5285/4f68d5c7-45eb-f999-e063-7086abc036fa';

export const GEBCO_DISCLAIMER =
  'GEBCO context data must not be used for navigation or any purpose relating to safety at sea. This is contextual bathymetry, not a navigation dataset.';

export interface GebcoMetadata {
  source: string;
  datasetVersion: string;
  resolutionArcsec: number;
  downloadedAtMs: number;
  sourceUrl: string;
  attribution: string;
  disclaimer: string;
}

/** A fetched subset: row-major, row 0 south, west to east; bounds are cell centres. */
export interface GebcoGrid {
  bounds: GeoBounds;
  gridWidth: number;
  gridHeight: number;
  elevations: Float32Array;
  elevationRange: { min: number; max: number };
  metadata: GebcoMetadata;
}
