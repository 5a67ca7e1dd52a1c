import { DepthScaleRuler } from './DepthScaleRuler';
import { SeaVolume } from './SeaVolume';
import type { SeaBounds } from './seaBounds';

const EMPTY_SEA: SeaBounds = { minX: 0, maxX: 0, minZ: 0, maxZ: 0, seaLevel: 0, bottomElevation: 0 };

/** A terrain layer's sea volume, hidden until its style shows it. */
export function createSeaVolume(): SeaVolume {
  return new SeaVolume();
}

/** The depth ruler of the terrain layers; its bounds come with the first layer that shows it. */
export function createDepthScaleRuler(): DepthScaleRuler {
  return new DepthScaleRuler(EMPTY_SEA);
}
