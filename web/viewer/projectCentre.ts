import type { ProjectRow } from '../data';
import { createEnuProjector, type EnuProjector, type FrameOrigin } from '../geo';

export interface Fix {
  lat: number;
  lon: number;
}

/** Finite, on the globe, and not 0, 0 (what a receiver sends before it has a position). */
export function isValidFix(fix: { lat?: unknown; lon?: unknown } | null | undefined): fix is Fix {
  if (!fix) return false;
  const { lat, lon } = fix;
  if (typeof lat !== 'number' || typeof lon !== 'number') return false;
  if (!Number.isFinite(lat) || !Number.isFinite(lon)) return false;
  if (Math.abs(lat) > 90 || Math.abs(lon) > 180) return false;
  return !(lat === 0 && lon === 0);
}

function centreOf(project: Pick<ProjectRow, 'center_lat' | 'center_lon'>): Fix | null {
  const fix = { lat: project.center_lat, lon: project.center_lon };
  return isValidFix(fix) ? fix : null;
}

/** The frame of a project without terrain: its centre, else the fallback fix, at sea level. */
export function projectCentreOrigin(
  project: Pick<ProjectRow, 'center_lat' | 'center_lon'>,
  fallback: Fix | null,
): FrameOrigin | null {
  const at = centreOf(project) ?? (isValidFix(fallback) ? fallback : null);
  return at ? { lon: at.lon, lat: at.lat, elevation: 0 } : null;
}

/** A projector at the project centre, or null for a project without one. */
export function projectCentreProjector(project: Pick<ProjectRow, 'center_lat' | 'center_lon'>): EnuProjector | null {
  const centre = centreOf(project);
  return centre ? createEnuProjector({ lon: centre.lon, lat: centre.lat, elevation: 0 }) : null;
}
