import type { ProjectRow } from '../data';
import type { GlobeBounds, GlobeFootprint, GlobeMarker, GlobePosition, HomeGlobe } from './homeGlobe';

const validPosition = (lon: number, lat: number) =>
  Number.isFinite(lon) && Number.isFinite(lat) && lon >= -180 && lon <= 180 && lat >= -90 && lat <= 90;

export function validBounds(b: GlobeBounds): boolean {
  return validPosition(b.lonMin, b.latMin) && validPosition(b.lonMax, b.latMax) && b.latMin < b.latMax && b.lonMin !== b.lonMax;
}

export function globeMarkers(projects: readonly ProjectRow[]): GlobeMarker[] {
  const markers: GlobeMarker[] = [];
  for (const p of projects) {
    if (p.center_lon === null || p.center_lat === null || !validPosition(p.center_lon, p.center_lat)) continue;
    markers.push({ id: p.id, lon: p.center_lon, lat: p.center_lat, label: p.name });
  }
  return markers;
}

export function globeFootprints(projects: readonly ProjectRow[]): GlobeFootprint[] {
  const footprints: GlobeFootprint[] = [];
  for (const p of projects) {
    const { bbox_min_lon: lonMin, bbox_max_lon: lonMax, bbox_min_lat: latMin, bbox_max_lat: latMax } = p;
    if (lonMin === null || lonMax === null || latMin === null || latMax === null) continue;
    const bounds = { lonMin, lonMax, latMin, latMax };
    if (validBounds(bounds)) footprints.push({ id: p.id, bounds });
  }
  return footprints;
}

export function pushProjectsToGlobe(globe: HomeGlobe, projects: readonly ProjectRow[]): void {
  globe.setMarkers(globeMarkers(projects));
  globe.setFootprints(globeFootprints(projects));
}

export interface GlobeScreenState {
  projects: readonly ProjectRow[];
  isBusy: (projectId: string) => boolean;
}

export interface GlobeScreenActions {
  select: (projectId: string | null) => void;
  open: (project: ProjectRow) => void;
  hover: (position: GlobePosition | null) => void;
}

/** Hands the globe's picks to the screen; `state` is read at each event, so it stays current. */
export function wireGlobeEvents(globe: HomeGlobe, state: () => GlobeScreenState, actions: GlobeScreenActions): void {
  globe.onSelect((id) => actions.select(id));
  globe.onOpen((id) => {
    const { projects, isBusy } = state();
    const project = projects.find((p) => p.id === id);
    if (project && !isBusy(id)) actions.open(project);
  });
  globe.onHover((position) => actions.hover(position));
}

/** "12.3456°S, 45.6789°E" */
export function hoverPositionText({ lon, lat }: GlobePosition): string {
  const latText = `${Math.abs(lat).toFixed(4)}°${lat < 0 ? 'S' : 'N'}`;
  const lonText = `${Math.abs(lon).toFixed(4)}°${lon < 0 ? 'W' : 'E'}`;
  return `${latText}, ${lonText}`;
}
