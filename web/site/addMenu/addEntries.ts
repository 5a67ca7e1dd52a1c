import type { SiteAddKey } from '../kinds/kindFacts';
import type { ContexteStatus } from '../rows/buildSiteItems';

export interface AddEntry {
  key: SiteAddKey;
  label: string;
  aide: string;
  touche?: string;
  badge?: string;
  icone: string;
  needsTerrain: boolean;
  spinner?: boolean;
}

export interface AddSection {
  titre: string;
  entries: AddEntry[];
}

/** The sections of the add menu; help texts follow the terrain and the seabed's state. */
export function addSections(terrainPresent: boolean, contexte: ContexteStatus): AddSection[] {
  const fetching = contexte === 'downloading' || contexte === 'processing';
  return [
    {
      titre: 'Place on the terrain',
      entries: [
        { key: 'poi', label: 'Point of interest', aide: 'Click the terrain to drop a pin', touche: 'P', icone: 'epingle', needsTerrain: true },
        { key: 'mesure', label: 'Measurement', aide: 'Distance, path, area, slope, profile', touche: 'M', icone: 'regle', needsTerrain: true },
      ],
    },
    {
      titre: 'Import a file',
      entries: [
        { key: 'terrain', label: 'Terrain', aide: 'XYZ, GeoTIFF, NetCDF, GRD, EMODnet', icone: 'relief', needsTerrain: false },
        { key: 'imagery', label: 'Imagery', aide: 'Sonar or photo mosaic, GeoTIFF', icone: 'image', needsTerrain: true },
        { key: 'vector', label: 'Shapefile', aide: 'QGIS or ArcGIS .shp', icone: 'vecteur', needsTerrain: true },
        {
          key: 'model',
          label: '3D model',
          aide: terrainPresent ? '.glb, .gltf, .ply' : '.glb, .gltf, .ply · placed once a terrain is loaded',
          icone: 'cube',
          needsTerrain: false,
        },
        { key: 'ctd', label: 'CTD casts', aide: 'ODV text export', icone: 'sonde', needsTerrain: false },
        { key: 'houle', label: 'Wave forecast', aide: 'Tessaro NetCDF (.nc)', badge: 'Preview', icone: 'houle', needsTerrain: false },
      ],
    },
    {
      titre: 'Fetch online',
      entries: [
        {
          key: 'contexte',
          label: 'Surrounding seabed',
          aide: contexte === 'ready' ? 'In the site' : fetching ? 'Downloading…' : 'GEBCO, around the survey',
          spinner: fetching,
          icone: 'environs',
          needsTerrain: true,
        },
      ],
    },
  ];
}
