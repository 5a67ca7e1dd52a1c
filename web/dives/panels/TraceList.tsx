import type { Trace } from '../recording/types';
import { formatMinutesSeconds } from '../replay/formatReplayTime';
import { TraceReplayControls } from '../replay/TraceReplayControls';
import { groupedCount } from './diveNames';
import type { PanelRuntime } from './types';
import { useRefresh } from './useRefresh';
import './recordPanel.css';

const UNASSIGNED_TITLE = 'Tracks whose vehicle was deleted, or that came from another project. Replaying one uses the selected vehicle.';
const STOP_RECORDING_FIRST = 'Stop recording first: only one vehicle source can drive the viewport at a time.';

export interface TraceListProps {
  runtime: PanelRuntime;
  /** The vehicle's tracks. */
  traces: readonly Trace[];
  /** The project's tracks without a known vehicle. */
  tracesSansEngin?: readonly Trace[];
  onDeleteTrace: (trace: Trace) => void;
  onExportTrace: (trace: Trace) => void;
  /** The replay's calls; without them there is no Replay button. */
  onLoadForReplay?: (trace: Trace) => void;
  onStopReplay?: () => void;
  /** Given, Replay plays the dive holding the track over the live view. */
  onRejouerPlongee?: (trace: Trace) => void;
}

export function traceFacts(trace: Trace): string {
  const points = trace.points;
  const duration = points.length > 1 ? points[points.length - 1].timestamp - points[0].timestamp : 0;
  return `${groupedCount(points.length)} pts, ${formatMinutesSeconds(duration)}`;
}

export function TraceList(props: TraceListProps) {
  const { runtime, traces, onDeleteTrace, onExportTrace, onLoadForReplay, onStopReplay, onRejouerPlongee } = props;
  useRefresh(null);
  const replayingId = runtime.replayingTraceId();
  const recording = runtime.recorder.isRecording();
  const listed = new Set(traces.map((t) => t.id));
  const unassigned = (props.tracesSansEngin ?? []).filter((t) => !listed.has(t.id));

  const row = (trace: Trace) => {
    const replaying = replayingId === trace.id;
    let replay = null;
    if (onRejouerPlongee) {
      replay = (
        <button type="button" className="wizard-button" title="Replay this dive over the view, next to the live vehicles" onClick={() => onRejouerPlongee(trace)}>
          Replay
        </button>
      );
    } else if (onLoadForReplay && onStopReplay) {
      replay = (
        <button
          type="button"
          className="wizard-button"
          aria-pressed={replaying}
          disabled={recording && !replaying}
          title={recording && !replaying ? STOP_RECORDING_FIRST : 'Replay this track'}
          onClick={() => (replaying ? onStopReplay() : onLoadForReplay(trace))}
        >
          Replay
        </button>
      );
    }
    return (
      <li key={trace.id} className="pistes-piste">
        <div className="pistes-ligne">
          <span className="pistes-nom">{trace.name}</span>
          <span className="pistes-faits">{traceFacts(trace)}</span>
        </div>
        <div className="enr-boutons">
          {replay}
          <button type="button" className="wizard-button" title="Export as JSON" onClick={() => onExportTrace(trace)}>
            Export
          </button>
          <button type="button" className="wizard-button" title="Delete this track" onClick={() => onDeleteTrace(trace)}>
            Delete
          </button>
        </div>
        {replaying && !onRejouerPlongee && onStopReplay ? <TraceReplayControls replayer={runtime.replayer} trace={trace} onStop={onStopReplay} /> : null}
      </li>
    );
  };

  return (
    <section className="pistes" aria-label="Dive tracks">
      {traces.length === 0 ? <p className="enr-aide">No dive tracks for this vehicle yet. Record one from Fly.</p> : <ul className="pistes-liste">{traces.map(row)}</ul>}
      {unassigned.length > 0 ? (
        <div className="pistes-groupe" role="group" aria-label="Unassigned">
          <h4 className="pistes-groupe-titre" title={UNASSIGNED_TITLE}>
            Unassigned
          </h4>
          <ul className="pistes-liste">{unassigned.map(row)}</ul>
        </div>
      ) : null}
    </section>
  );
}
