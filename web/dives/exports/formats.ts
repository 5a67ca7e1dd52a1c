import { safeFileName } from '../../shell';
import type { Dive } from '../dives';

export type DiveExportFormat = 'csv' | 'geojson' | 'kml';

export const diveExportFormats: Readonly<Record<DiveExportFormat, { extension: string; name: string }>> = {
  csv: { extension: 'csv', name: 'CSV' },
  geojson: { extension: 'geojson', name: 'GeoJSON' },
  kml: { extension: 'kml', name: 'KML' },
};

export interface DiveExportChoice {
  format: DiveExportFormat;
  name: string;
  help: string;
}

export const diveExportChoices: readonly DiveExportChoice[] = [
  { format: 'csv', name: diveExportFormats.csv.name, help: 'One row per sample, for a spreadsheet' },
  { format: 'geojson', name: diveExportFormats.geojson.name, help: 'One line per track, for a GIS' },
  { format: 'kml', name: diveExportFormats.kml.name, help: 'One line per track in its vehicle colour, for Google Earth' },
];

const MOST_NAME_CHARACTERS = 100;

/** "<project>_<dive>.<extension>", both parts file-safe; the caller passes "project" for a nameless project. */
export function diveExportFileName(projectName: string, dive: Pick<Dive, 'nom'>, format: DiveExportFormat): string {
  const parts = [safeFileName(projectName), safeFileName(dive.nom) || 'dive'].filter((part) => part !== '');
  // Cut by code points, so no half of a surrogate pair is left at the end.
  const stem = Array.from(parts.join('_')).slice(0, MOST_NAME_CHARACTERS).join('');
  return `${stem}.${diveExportFormats[format].extension}`;
}
