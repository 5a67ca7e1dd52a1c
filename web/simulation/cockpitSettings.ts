import type { CockpitSettings } from './cockpitTypes';
import { finiteOr } from './numbers';
import { defaultSimulationSettings, type SimulationSettings } from './simulationSettings';
import { vehicleClassOf } from './vehicleClasses';

const DEFAULTS = defaultSimulationSettings;

/** What the simulator flies from the project's settings and the tether anchor chosen at cockpit
 * entry (null when none was chosen). Stored values stay as they are; only their use is made safe. */
export function cockpitSettingsFrom(
  settings: SimulationSettings,
  anchor: { x: number; y: number; z: number } | null,
): CockpitSettings {
  const { engin, courants, ombilical, releve } = settings;
  return {
    engin: vehicleClassOf(engin.classe).parametres,
    latenceMs: finiteOr(engin.latenceMs, DEFAULTS.engin.latenceMs),
    courants: courants.actif === true ? courants : null,
    ombilical:
      ombilical.actif === true && anchor
        ? { x: anchor.x, y: anchor.y, z: anchor.z, longueur: finiteOr(ombilical.longueur, DEFAULTS.ombilical.longueur) }
        : null,
    altitudeCroisiere: finiteOr(releve.altitude, DEFAULTS.releve.altitude),
  };
}
