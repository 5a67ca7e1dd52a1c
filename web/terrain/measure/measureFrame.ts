// How a measurement reads depths: its points are scene points of the terrain's
// tangent frame, but every depth, difference and slope it reports is the
// seabed's true elevation, as the pointer readout shows it.
import type { EnuProjector } from '../../geo';
import { elevationOfScenePoint, frameHeightAt } from '../frameHeight';

export interface MeasureFrame {
  /** the true elevation of scene point (x, y, z) */
  elevationOf(x: number, y: number, z: number): number;
  /** the scene y above (x, z) at a true elevation, to draw it */
  heightAt(x: number, z: number, elevation: number): number;
}

export function measureFrameOf(projector: Pick<EnuProjector, 'toGeodetic'>): MeasureFrame {
  return {
    elevationOf: (x, y, z) => elevationOfScenePoint(projector, x, y, z),
    heightAt: (x, z, elevation) => frameHeightAt(projector, x, z, elevation),
  };
}
