import { deleteProject, type ProjectRow } from '../data';
import { GebcoProvider } from '../terrain';
import { createProjectFromGebco } from './globe';
import type { GlobeBounds, HomeGlobe } from './homeGlobe';

// A tiny subset near the tour's seamount: arriving proves the bathymetry service answers.
const PROBE_BOUNDS = { lonMin: -28.66, lonMax: -28.64, latMin: 29.94, latMax: 29.96 };

/** The tour's cancel token, as far as the home screen needs it. */
export interface TourToken {
  readonly annule: boolean;
  readonly promesse: Promise<never>;
}

const DEMO_CANCELLED = 'Demonstration cancelled.';

/** What the product tour may do on the home screen. */
export interface HomeTourAdapter {
  sonderGebco(): Promise<boolean>;
  projetExistant(name: string): ProjectRow | null;
  survoler(bounds: GlobeBounds, seconds: number): void;
  montrerZone(bounds: GlobeBounds): void;
  effacerZone(): void;
  creerProjetGebco(
    name: string,
    description: string,
    bounds: GlobeBounds,
    token: TourToken,
    onPhase: (phase: string) => void,
  ): Promise<{ projet: ProjectRow; source: 'live' }>;
}

export interface HomeTourSources {
  projects: () => readonly ProjectRow[];
  provider?: Pick<GebcoProvider, 'getElevationGrid'>;
  globe?: () => HomeGlobe | null;
  create?: typeof createProjectFromGebco;
  remove?: (id: string) => Promise<void>;
}

export function makeHomeTourAdapter({
  projects,
  provider = new GebcoProvider(),
  globe = () => null,
  create = createProjectFromGebco,
  remove = deleteProject,
}: HomeTourSources): HomeTourAdapter {
  let showing = false;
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
    survoler: (bounds, seconds) => globe()?.flyToBounds(bounds, { duree: seconds }),
    montrerZone(bounds) {
      const g = globe();
      if (!g) return;
      if (!showing) g.enterAreaSelectionMode(() => {}, () => {});
      showing = true;
      g.setAreaSelection(bounds);
    },
    effacerZone() {
      showing = false;
      globe()?.exitAreaSelectionMode();
    },
    async creerProjetGebco(name, description, bounds, token, onPhase) {
      if (token.annule) throw new Error(DEMO_CANCELLED);
      const run = create(name, description, bounds, onPhase);
      const settled = run.result.then(
        (projet) => ({ projet }),
        (error: unknown) => ({ error }),
      );
      const outcome = await Promise.race([settled, token.promesse.catch(() => null)]);
      if (outcome === null) {
        run.cancel();
        // A project finished just as the token rose is removed once it exists.
        void settled.then((late) => {
          if ('projet' in late) void remove(late.projet.id).catch(() => {});
        });
        throw new Error(DEMO_CANCELLED);
      }
      if ('error' in outcome) throw outcome.error;
      return { projet: outcome.projet, source: 'live' };
    },
  };
}
