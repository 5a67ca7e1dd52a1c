import { useState } from 'react';
import { TraceImportWizard, TraceList } from '../../dives';
import type { VehicleRuntime } from '../../fleet';
import type { WindowRecordings } from '../vehicles/useRecordings';
import type { WindowReplays } from '../vehicles/useReplays';

export interface TrackSectionProps {
  runtime: VehicleRuntime;
  recordings: WindowRecordings;
  replays: WindowReplays;
}

/** The Library tab's tracks: the navigation-log import, then the selected vehicle's list. */
export function TrackSection({ runtime, recordings: r, replays: p }: TrackSectionProps) {
  const [importing, setImporting] = useState(false);
  return (
    <>
      <div className="enr-boutons">
        <button type="button" className="wizard-button" title="Import a navigation log as a replayable track" onClick={() => setImporting(true)}>
          Import…
        </button>
      </div>
      <TraceList
        runtime={runtime}
        traces={r.traces}
        tracesSansEngin={r.tracesSansEngin}
        onExportTrace={r.onExportTrace}
        onDeleteTrace={r.onDeleteTrace}
        onLoadForReplay={p.onLoadForReplay}
        onStopReplay={p.onStopReplay}
        onRejouerPlongee={p.onRejouerPlongee}
      />
      {importing && <TraceImportWizard onImport={r.onImportTrace} onClose={() => setImporting(false)} />}
    </>
  );
}
