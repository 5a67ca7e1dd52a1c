export { ViewStatsBar, STATS_POLL_MS, type ViewStatsBarProps, type ViewStatsSource } from './ViewStatsBar';
export { nextSlowFlag, NOT_SLOW, type SlowFlag } from './slowFlag';
export { formatCount, type ViewStats } from './statsText';
