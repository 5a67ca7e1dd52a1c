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

/** The current at a height fraction above the seabed (0 at the seabed, 1 at the surface) at
 * simulated time tSeconds, in m/s. */
export function currentAtDepth(courants: CourantsSettings, fraction: number, tSeconds: number): CurrentVector {
  if (courants.actif !== true) return { est: 0, nord: 0 };
  const f = clamp(fraction, 0, 1);
  const top = layerVector(courants.surface, DEFAULTS.surface);
  const bottom = layerVector(courants.fond, DEFAULTS.fond);
  let k = 1;
  const tide = courants.maree;
  if (tide?.actif === true) {
    const period = finiteOr(tide.periodeMin, DEFAULTS.maree.periodeMin);
    if (period > 0) {
      k = 1 + finiteOr(tide.amplitude, DEFAULTS.maree.amplitude) * Math.sin((2 * Math.PI * tSeconds) / (period * 60));
    }
  }
  return {
    est: (bottom.est + (top.est - bottom.est) * f) * k,
    nord: (bottom.nord + (top.nord - bottom.nord) * f) * k,
  };
}
