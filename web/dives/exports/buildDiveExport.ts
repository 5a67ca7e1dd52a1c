import type { Dive } from '../dives';
import type { DiveVehicle } from '../labels';
import { buildDiveCsv } from './diveCsv';
import { buildDiveGeoJson } from './diveGeoJson';
import { buildDiveKml } from './diveKml';
import type { DiveExportFormat } from './formats';

const builders: Record<DiveExportFormat, (dive: Dive, vehicles: readonly DiveVehicle[]) => string> = {
  csv: buildDiveCsv,
  geojson: buildDiveGeoJson,
  kml: buildDiveKml,
};

/** The file's whole text; the caller writes it. */
export function buildDiveExport(format: DiveExportFormat, dive: Dive, vehicles: readonly DiveVehicle[]): string {
  const build = Object.prototype.hasOwnProperty.call(builders, format) ? builders[format] : undefined;
  if (!build) throw new Error(`Exporting the dive failed: unknown format ${String(format)}`);
  return build(dive, vehicles);
}
