import type { ProjectRow } from '../data';
import { GebcoProvider } from '../terrain';

// A tiny subset near the tour's seamount: arriving proves the bathymetry service answers.
const PROBE_BOUNDS = { lonMin: -28.66, lonMax: -28.64, latMin: 29.94, latMax: 29.96 };

/** What the product tour may do on the home screen; the globe and tour operations join later. */
export interface HomeTourAdapter {
  sonderGebco(): Promise<boolean>;
  projetExistant(name: string): ProjectRow | null;
}

export interface HomeTourSources {
  projects: () => readonly ProjectRow[];
  provider?: Pick<GebcoProvider, 'getElevationGrid'>;
}

export function makeHomeTourAdapter({ projects, provider = new GebcoProvider() }: HomeTourSources): HomeTourAdapter {
  return {
    async sonderGebco() {
      try {
        await provider.getElevationGrid(PROBE_BOUNDS);
        return true;
      } catch {
        return false;
      }
    },
    projetExistant: (name) => projects().find((p) => p.name === name) ?? null,
  };
}
