// What a piloted vehicle trails: its tether and the corridor it paints on the seabed.
export { TetherLine } from './TetherLine';
export { SurveyCorridor } from './SurveyCorridor';
export { tetherPoints, tetherSag, cageShown, TETHER_POINTS } from './tetherCurve';
export { MAX_CORRIDOR_PAIRS } from './corridorStrip';
