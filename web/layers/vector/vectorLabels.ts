import type { VectorGeometryType } from './types';

export const defaultVectorColor = '#e8b83c';

export const vectorGeometryLabels: Record<VectorGeometryType, string> = {
  point: 'Points',
  polyline: 'Lines',
  polygon: 'Polygons',
};

/** The coordinate system's name as the crew knows it, from the stored .prj text. */
export function crsLabel(sourceCrs: string | null): string {
  if (sourceCrs == null) return 'WGS84 (no .prj)';
  const named = /^\s*(?:PROJCS|GEOGCS)\s*\[\s*"([^"]*)"/.exec(sourceCrs);
  if (named) return named[1].replace(/_/g, ' ');
  return sourceCrs.slice(0, 40);
}
