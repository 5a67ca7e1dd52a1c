import { useEffect, useReducer } from 'react';
import { FleetRecordPanel, RecordPanel } from '../../dives';
import type { FleetEntry, VehicleRuntime } from '../../fleet';
import type { VideoSource } from '../../video';
import type { WindowCoverage } from '../vehicles/useCoverage';
import type { WindowRecordings } from '../vehicles/useRecordings';

export interface RecordSectionProps {
  /** How many vehicles the project lists: two or more record as a fleet. */
  vehicleCount: number;
  runtime: VehicleRuntime;
  fleet: readonly FleetEntry[];
  selectedVehicleId: string;
  videoSource: VideoSource | null;
  ouvert: boolean;
  recordings: WindowRecordings;
  coverage: WindowCoverage;
}

// The panels read the hold themselves; the window's flag follows the hold, not their reports.
const ignoreActive = () => {};
const REFRESH_MS = 500;

/** The Fly tab's recording: one panel swaps for the other as vehicles come and go, the hold stays. */
export function RecordSection({ vehicleCount, runtime, fleet, selectedVehicleId, videoSource, ouvert, recordings: r, coverage: c }: RecordSectionProps) {
  // The coverage's reasons follow the link and the replay, which keep no React state.
  const [, refresh] = useReducer((n: number) => n + 1, 0);
  useEffect(() => {
    if (!ouvert) return;
    const timer = setInterval(refresh, REFRESH_MS);
    return () => clearInterval(timer);
  }, [ouvert]);
  if (vehicleCount >= 2) {
    return (
      <FleetRecordPanel
        flotte={fleet}
        selectedVehicleId={selectedVehicleId}
        traces={r.tracesProjet}
        onSaveRecording={r.onSaveTraceRecording}
        videoSource={videoSource}
        onVideoRecordingActiveChange={ignoreActive}
        coverageRecordingDe={c.coverageRecordingDe}
        onStartCoverageRecording={c.onStartCoverageRecording}
        onStopCoverageRecording={c.onStopCoverageRecording}
        open={ouvert}
        hold={r.hold}
      />
    );
  }
  return (
    <RecordPanel
      runtime={runtime}
      traces={r.traces}
      onSaveRecording={r.onSaveTraceRecording}
      videoSource={videoSource}
      onVideoRecordingActiveChange={ignoreActive}
      couverture={c.couvertureDe(runtime.vehicleId)}
      hold={r.hold}
    />
  );
}
