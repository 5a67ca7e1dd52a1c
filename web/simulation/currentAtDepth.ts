import { DEG } from './angles';
import { clamp, finiteOr } from './numbers';
import { defaultSimulationSettings, type CourantsSettings, type CurrentLayer } from './simulationSettings';

export interface CurrentVector {
  est: number;
  nord: number;
}

const DEFAULTS = defaultSimulationSettings.courants;

function layerVector(layer: Partial<CurrentLayer> | undefined, defaults: CurrentLayer): CurrentVector {
  const speed = finiteOr(layer?.vitesse, defaults.vitesse);
  const d = finiteOr(layer?.direction, defaults.direction) * DEG;
  // The direction is where the current sets to.
  return { est: Math.sin(d) * speed, nord: Math.cos(d) * speed };
}

export type CurrentProfile = (fraction: number, tSeconds: number) => CurrentVector;

/** The current at a height fraction above the seabed (0 at the seabed, 1 at the surface) at
 * simulated time tSeconds, in m/s. */
export function currentAtDepth(courants: CourantsSettings, fraction: number, tSeconds: number): CurrentVector {
  return currentProfile(courants)(fraction, tSeconds);
}

/** currentAtDepth with the settings read once, for callers that sample the same settings every step. */
export function currentProfile(courants: CourantsSettings): CurrentProfile {
  if (courants.actif !== true) return () => ({ est: 0, nord: 0 });
  const top = layerVector(courants.surface, DEFAULTS.surface);
  const bottom = layerVector(courants.fond, DEFAULTS.fond);
  const tide = courants.maree;
  const period = finiteOr(tide?.periodeMin, DEFAULTS.maree.periodeMin);
  const amplitude = finiteOr(tide?.amplitude, DEFAULTS.maree.amplitude);
  const tidal = tide?.actif === true && period > 0;
  const omega = (2 * Math.PI) / (period * 60);
  return (fraction, tSeconds) => {
    const f = clamp(fraction, 0, 1);
    const k = tidal ? 1 + amplitude * Math.sin(omega * tSeconds) : 1;
    return {
      est: (bottom.est + (top.est - bottom.est) * f) * k,
      nord: (bottom.nord + (top.nord - bottom.nord) * f) * k,
    };
  };
}
