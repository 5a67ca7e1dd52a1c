// What the dive export bench loads: the grouping and the pure writers only.
export { groupTracesIntoDives } from '../../web/dives/dives';
export { buildDiveExport } from '../../web/dives/exports/buildDiveExport';
