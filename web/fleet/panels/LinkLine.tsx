import { figureRuns, linkStatusText, linkSummary } from '../telemetry/linkStatus';
import type { TelemetrySource } from '../telemetry/telemetrySource';
import type { UdpTransport } from '../vehicles/vehicleTypes';
import { DEMO_TITLE } from './panelTexts';
import { usePolled } from './usePolled';

export const LINE_POLL_MS = 200;

export interface LinkLineProps {
  source: TelemetrySource;
  transport: UdpTransport;
  open: boolean;
  busy: boolean;
  onStart: () => void;
  onStop: () => void;
  /** The failure of the last start, else the source's own error. */
  startFailure?: string | null;
  withErrorLine?: boolean;
}

/** The selected vehicle's status line with its Start or Stop. */
export function LinkLine({ source, transport, open, busy, onStart, onStop, startFailure = null, withErrorLine = false }: LinkLineProps) {
  const { line, error } = usePolled(open, LINE_POLL_MS, () => ({
    line: linkStatusText(linkSummary(source, transport, Date.now())),
    error: source.getErrorMessage(),
  }));
  const shownError = startFailure ?? error;
  return (
    <>
      <div className="rov-ligne" data-ton={line.etat} title={line.etat === 'demo' ? DEMO_TITLE : undefined}>
        <span className="rov-point" data-ton={line.etat} aria-hidden="true" />
        <span className="rov-ligne-texte" role="status">
          {figureRuns(line.texte).map((run, i) =>
            run.figure ? (
              <span key={i} className="rov-chiffres">
                {run.text}
              </span>
            ) : (
              run.text
            ),
          )}
        </span>
        {line.bouton === 'start' && (
          <button type="button" className="rov-bouton rov-bouton-plein" disabled={busy} onClick={onStart}>
            Start
          </button>
        )}
        {line.bouton === 'stop' && (
          <button type="button" className="rov-bouton" disabled={busy} onClick={onStop}>
            Stop
          </button>
        )}
      </div>
      {withErrorLine && shownError && (
        <p className="rov-erreur" role="alert">
          {shownError}
        </p>
      )}
    </>
  );
}
