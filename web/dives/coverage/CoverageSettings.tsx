import { useEffect, useState } from 'react';
import { ToggleRow } from '../../shell';
import type { CameraConfig } from '../../fleet/vehicles/vehicleTypes';
import type { CoverageRecorder } from './CoverageRecorder';
import { recordingLineText } from './skipReasonText';

export const RECORDING_REFRESH_MS = 200;

export interface CoverageSettingsProps {
  cameraConfig: CameraConfig | null;
  onSaveCameraConfig: (config: CameraConfig) => void;
  isRecording: boolean;
  onRequestClearCoverage: () => void;
  recorder: Pick<CoverageRecorder, 'getStats'> | null;
  /** Whether the panel showing this is open; a closed one is not refreshed. */
  open: boolean;
  /** The summary of the stored coverage, as the panel last read it. */
  resume: string;
}

export function CoverageSettings({ cameraConfig, onSaveCameraConfig, isRecording, onRequestClearCoverage, recorder, open, resume }: CoverageSettingsProps) {
  const [stats, setStats] = useState(() => recorder?.getStats() ?? null);
  useEffect(() => {
    if (!recorder || !isRecording || !open) return;
    setStats(recorder.getStats());
    // The same snapshot object until it changes, so an idle recorder costs no render.
    const timer = setInterval(() => setStats(recorder.getStats()), RECORDING_REFRESH_MS);
    return () => clearInterval(timer);
  }, [recorder, isRecording, open]);

  return (
    <section className="couverture" aria-label="Coverage">
      <h3 className="properties-section-title">Coverage</h3>
      {cameraConfig ? (
        <ToggleRow
          libelle="Show coverage"
          actif={cameraConfig.coverageVisible}
          onChange={(on) => onSaveCameraConfig({ ...cameraConfig, coverageVisible: on })}
        />
      ) : (
        <p className="rov-hint">Loading camera configuration…</p>
      )}
      <p className="rov-hint">{resume}</p>
      {isRecording && stats ? <p className="rov-hint" role="status">{recordingLineText(stats.emittedCount, stats.lastSkipReason)}</p> : null}
      <div className="rov-button-row">
        <button type="button" className="wizard-button" title="Permanently deletes this vehicle's recorded coverage" onClick={onRequestClearCoverage}>
          Clear…
        </button>
      </div>
    </section>
  );
}
