import type { ProjectRow } from '../data';
import { formatAreaKm2, projectAreaKm2 } from './projectArea';

/** The mark shown without a thumbnail: the first letters of the name's first two words. */
export function projectInitials(name: string): string {
  const letters = name
    .trim()
    .split(/\s+/)
    .filter((word) => word !== '')
    .slice(0, 2)
    .map((word) => [...word][0].toUpperCase())
    .join('');
  return letters === '' ? '?' : letters;
}

/** "<area> km² · <lat>, <lon>", or "No data yet" for a project without a centre. */
export function projectFactsText(project: ProjectRow): string {
  const area = projectAreaKm2(project);
  const prefix = area === null ? '' : `${formatAreaKm2(area)} km² · `;
  if (project.center_lat === null || project.center_lon === null) return `${prefix}No data yet`;
  return `${prefix}${project.center_lat.toFixed(3)}, ${project.center_lon.toFixed(3)}`;
}
