import { useEffect, useRef, useState } from 'react';
import type { ProjectRow } from '../data';
import { pushProjectsToGlobe, wireGlobeEvents } from './globeWiring';
import type { GlobePosition, HomeGlobe, Occlusion } from './homeGlobe';
import { placeInfoCard, type InfoCardPlacement } from './infoCardPlacement';

export interface GlobeWiring {
  globe: HomeGlobe | null;
  projects: readonly ProjectRow[];
  selectedId: string | null;
  /** Null until the screen has measured its panels. */
  occlusion: Occlusion | null;
  frame: () => { width: number; height: number } | null;
  isBusy: (projectId: string) => boolean;
  onSelect: (projectId: string | null) => void;
  onOpen: (project: ProjectRow) => void;
  onHover: (position: GlobePosition | null) => void;
}

/** Keeps the globe in step with the screen; gives where the selected project's info card goes. */
export function useGlobeWiring(w: GlobeWiring): InfoCardPlacement | null {
  const latest = useRef(w);
  latest.current = w;
  const { globe, projects, selectedId, occlusion } = w;

  useEffect(() => {
    if (!globe) return;
    wireGlobeEvents(globe, () => latest.current, {
      select: (id) => latest.current.onSelect(id),
      open: (project) => latest.current.onOpen(project),
      hover: (position) => latest.current.onHover(position),
    });
  }, [globe]);

  useEffect(() => {
    if (globe) pushProjectsToGlobe(globe, projects);
  }, [globe, projects]);

  useEffect(() => {
    globe?.setSelected(selectedId);
  }, [globe, selectedId]);

  useEffect(() => {
    if (occlusion) globe?.setOcclusion(occlusion);
  }, [globe, occlusion]);

  const [placement, setPlacement] = useState<InfoCardPlacement | null>(null);
  const selected = selectedId === null ? undefined : projects.find((p) => p.id === selectedId);
  const lon = selected?.center_lon ?? null;
  const lat = selected?.center_lat ?? null;
  useEffect(() => {
    if (!globe || lon === null || lat === null) {
      setPlacement(null);
      return undefined;
    }
    return globe.surRendu(() => {
      const frame = latest.current.frame();
      const covered = latest.current.occlusion;
      setPlacement(frame && covered ? placeInfoCard(globe.projeter(lon, lat), frame, covered) : null);
    });
  }, [globe, lon, lat]);
  return placement;
}
