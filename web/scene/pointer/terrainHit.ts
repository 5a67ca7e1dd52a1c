/** A click on the terrain or on the surrounding-seabed context surface. */
export type TerrainHit =
  | { source: 'primary'; layerId: string; lat: number; lon: number; localX: number; localZ: number }
  | { source: 'gebco'; layerId: string; lat: number; lon: number; localX: number; localZ: number; hitElevation: number };
