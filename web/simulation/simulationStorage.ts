import { defaultDivePlan, mergeDivePlan, type DivePlan } from './divePlan';
import { defaultSimulationSettings, normalizeSimulationSettings, type SimulationSettings } from './simulationSettings';

export const SIMULATION_KEY_PREFIX = 'velmora.simulation.';
/** The older form: the `environnement` section alone. Read when the current key is absent; never written nor removed. */
export const LEGACY_ENVIRONMENT_KEY_PREFIX = 'velmora.cockpit-reglages.';
export const DIVE_PLAN_KEY_PREFIX = 'velmora.plan-cockpit.';

export type SimulationStorage = Pick<Storage, 'getItem' | 'setItem'>;

function pageStorage(): SimulationStorage | null {
  try {
    return globalThis.localStorage ?? null;
  } catch {
    // Reaching local storage can itself throw where the page may not use it.
    return null;
  }
}

/** Settings of a project: the current key, else the older environment-only key, else the defaults.
 * A text that does not parse, or storage that cannot be read, gives the defaults. */
export function loadSimulationSettings(
  projectId: string,
  storage: SimulationStorage | null = pageStorage(),
): SimulationSettings {
  try {
    const current = storage?.getItem(SIMULATION_KEY_PREFIX + projectId) ?? null;
    if (current !== null) return normalizeSimulationSettings(JSON.parse(current));
    const legacy = storage?.getItem(LEGACY_ENVIRONMENT_KEY_PREFIX + projectId) ?? null;
    if (legacy !== null) return normalizeSimulationSettings({ environnement: JSON.parse(legacy) });
  } catch {
    // Unreadable settings are not reported: the defaults stand in.
  }
  return normalizeSimulationSettings(defaultSimulationSettings);
}

/** Writes the whole record under the current key; a failed write leaves the settings in memory as they are. */
export function saveSimulationSettings(
  projectId: string,
  settings: SimulationSettings,
  storage: SimulationStorage | null = pageStorage(),
): void {
  try {
    storage?.setItem(SIMULATION_KEY_PREFIX + projectId, JSON.stringify(settings));
  } catch {
    // Ignored: the settings still apply for this session.
  }
}

export function loadDivePlan(projectId: string, storage: SimulationStorage | null = pageStorage()): DivePlan {
  try {
    const text = storage?.getItem(DIVE_PLAN_KEY_PREFIX + projectId) ?? null;
    if (text !== null) return mergeDivePlan(JSON.parse(text));
  } catch {
    // Unreadable plans are not reported: the default stands in.
  }
  return { ...defaultDivePlan };
}

export function saveDivePlan(projectId: string, plan: DivePlan, storage: SimulationStorage | null = pageStorage()): void {
  try {
    storage?.setItem(DIVE_PLAN_KEY_PREFIX + projectId, JSON.stringify(plan));
  } catch {
    // Ignored: the plan still applies for this session.
  }
}
