import type { MeasureFrame } from '../measureFrame';

/** A frame with no curvature, where a point's y is its elevation: small synthetic grids. */
export const FLAT_FRAME: MeasureFrame = {
  elevationOf: (_x, y) => y,
  heightAt: (_x, _z, elevation) => elevation,
};
