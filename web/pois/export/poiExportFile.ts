import { writeExportFile } from '../../export';
import { dialog } from '../../shell/bridge';

export type PoiExportFormat = 'csv' | 'kml' | 'geojson';

export const poiExportFormats: Readonly<Record<PoiExportFormat, { extension: string; filterName: string }>> = {
  csv: { extension: 'csv', filterName: 'CSV' },
  kml: { extension: 'kml', filterName: 'KML' },
  geojson: { extension: 'geojson', filterName: 'GeoJSON' },
};

const NAME_LIMIT = 100;

/** project_points_<UTC date>.<extension> */
export function poiExportFileName(format: PoiExportFormat, now: Date): string {
  const base = ['project', 'points', now.toISOString().slice(0, 10)].join('_').slice(0, NAME_LIMIT);
  return `${base}.${poiExportFormats[format].extension}`;
}

/** Asks where to save, then writes the text as UTF-8; null when the dialog is cancelled. */
export async function savePoiExport(format: PoiExportFormat, text: string, defaultName: string): Promise<string | null> {
  const { extension, filterName } = poiExportFormats[format];
  const name = defaultName.toLowerCase().endsWith(`.${extension}`) ? defaultName : `${defaultName}.${extension}`;
  const path = await dialog.save({ defaultPath: name, filters: [{ name: filterName, extensions: [extension] }] });
  if (path === null) return null;
  await writeExportFile(path, new TextEncoder().encode(text));
  return path;
}
