import type { IconName } from '../kit/iconDrawings';

export type WorkStage = 'preparer' | 'surveiller' | 'rapport';

export interface StageEntry {
  key: WorkStage;
  label: string;
  icone: IconName;
  guide: string;
  aide: string;
}

// Order matters: the stage bar and the home cards list them this way.
export const STAGES: readonly StageEntry[] = [
  {
    key: 'preparer',
    label: 'Prepare',
    icone: 'relief',
    guide: 'stage-prepare',
    aide: 'On land: the site, what you add to it, what you measure',
  },
  {
    key: 'surveiller',
    label: 'Monitor',
    icone: 'pouls',
    guide: 'stage-monitor',
    aide: 'At sea: the live ROV',
  },
  {
    key: 'rapport',
    label: 'Report',
    icone: 'rapport',
    guide: 'stage-report',
    aide: 'Afterwards: camera path, mission report and exports',
  },
];

export const STAGE_LABELS: Readonly<Record<WorkStage, string>> = {
  preparer: 'Prepare',
  surveiller: 'Monitor',
  rapport: 'Report',
};

export const SIMULATION_ENTRY = {
  key: 'simulation',
  label: 'Simulation',
  icone: 'manette',
  guide: 'stage-simulation',
  aide: 'Rehearse a dive on this site. A dive you fly is kept as a simulated track.',
} as const;

export function isWorkStage(value: unknown): value is WorkStage {
  return value === 'preparer' || value === 'surveiller' || value === 'rapport';
}
