import { FleetRecordPanel, RecordPanel } from '../../dives';
import type { FleetEntry, VehicleRuntime } from '../../fleet';
import type { VideoSource } from '../../video';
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
}

// The panels read the hold themselves; the window's flag follows the hold, not their reports.
const ignoreActive = () => {};

/** The Fly tab's recording: one panel swaps for the other as vehicles come and go, the hold stays. */
export function RecordSection({ vehicleCount, runtime, fleet, selectedVehicleId, videoSource, ouvert, recordings: r }: RecordSectionProps) {
  if (vehicleCount >= 2) {
    return (
      <FleetRecordPanel
        flotte={fleet}
        selectedVehicleId={selectedVehicleId}
        traces={r.tracesProjet}
        onSaveRecording={r.onSaveTraceRecording}
        videoSource={videoSource}
        onVideoRecordingActiveChange={ignoreActive}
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
      hold={r.hold}
    />
  );
}
