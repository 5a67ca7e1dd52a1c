// The record panels and their texts.
export { RecordPanel, type RecordPanelProps } from './RecordPanel';
export { FleetRecordPanel, type FleetRecordPanelProps } from './FleetRecordPanel';
export { TraceList, type TraceListProps } from './TraceList';
export { defaultDiveName, timestampDiveName, earliestTime } from './diveNames';
export type { PanelRuntime, PanelFleetEntry, SaveRecording, CoverageControl, CoverageReason } from './types';
