import { NO_DEPTH_TEXT } from '../fixAge';
import type { TelemetrySource } from '../telemetry/telemetrySource';
import { instrumentTexts, type SeabedAt, type SeabedProjector } from './instruments';
import { usePolled } from './usePolled';

export const INSTRUMENTS_POLL_MS = 200;

export interface InstrumentsProps {
  source: TelemetrySource;
  projector: SeabedProjector | null;
  seabedAt: SeabedAt | null;
  open: boolean;
  /** The mission watch shows the same figures over the scene. */
  hidden: boolean;
}

export function Instruments({ source, projector, seabedAt, open, hidden }: InstrumentsProps) {
  const texts = usePolled(open, INSTRUMENTS_POLL_MS, () => instrumentTexts(source.getLatestVehicleState(), projector, seabedAt));
  const depthTitle = texts.noDepth ? NO_DEPTH_TEXT : undefined;
  return (
    <>
      {!hidden && (
        <dl className="rov-instruments">
          <div title={depthTitle}>
            <dt>Depth</dt>
            <dd className="rov-chiffres">{texts.depth}</dd>
          </div>
          <div title={depthTitle}>
            <dt>Altitude</dt>
            <dd className="rov-chiffres">{texts.altitude}</dd>
          </div>
          <div>
            <dt>Heading</dt>
            <dd className="rov-chiffres">{texts.heading}</dd>
          </div>
          <div>
            <dt>Speed</dt>
            <dd className="rov-chiffres">{texts.speed}</dd>
          </div>
        </dl>
      )}
      <p className="rov-position rov-chiffres">{texts.position}</p>
      {texts.attitude && <p className="rov-attitude rov-chiffres">{texts.attitude}</p>}
    </>
  );
}
