export { TimelineStrip, type TimelineStripProps } from './TimelineStrip';
export { TimelinePlayButton, type TimelinePlayButtonProps } from './TimelinePlayButton';
export { TimelineRail, type TimelineRailProps } from './TimelineRail';
export { useAnimatedValue } from './useAnimatedValue';
export { stackedMarkOffsets, timelineStripHeight, timelineStripGap } from './stripLayout';
