// The replayer and its types, for the vehicle runtime; the components go out through the dives entry.
export { TraceReplayer } from './TraceReplayer';
export { DivePlayer, type TrackBounds } from './DivePlayer';
export { wallClock, type Clock } from './clock';
export { stateAt } from './stateAt';
export { lerp, lerpNullable, lerpAngleDeg, smoothstep } from './interpolation';
