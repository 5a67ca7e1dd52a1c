import './rovPanelParts.css';
import { useEffect, useRef, useState } from 'react';
import { NumberField } from '../../shell';
import { DEFAULT_BROADCASTER_CONFIG, type BroadcasterConfig, type NmeaBroadcaster } from '../broadcast/nmeaBroadcaster';
import { BROADCAST_HINT, SELF_RECEIVE_HINT, broadcasterStatusText, isSelfTarget, lastSentTexts } from './broadcastTexts';
import { usePolled } from './usePolled';

export const BROADCAST_POLL_MS = 200;

export interface BroadcastPanelProps {
  broadcaster: NmeaBroadcaster;
  /** The Live ROV panel is open: the panel reads the broadcaster only then. */
  open: boolean;
  sansTitre?: boolean;
  /** The fold's summary, told whenever it changes. */
  onResume?: (text: string) => void;
}

const configOf = (broadcaster: NmeaBroadcaster): BroadcasterConfig => ({ ...(broadcaster.getConfig() ?? DEFAULT_BROADCASTER_CONFIG) });

/** Re-sends the selected vehicle's position to a chart plotter. */
export function BroadcastPanel({ broadcaster, open, sansTitre = false, onResume }: BroadcastPanelProps) {
  // The fields show the target that runs (or ran) on this broadcaster, so a vehicle switched
  // away and back shows its own broadcast, not the defaults.
  const [typed, setTyped] = useState(() => configOf(broadcaster));
  const [shownFor, setShownFor] = useState(broadcaster);
  if (shownFor !== broadcaster) {
    setShownFor(broadcaster);
    setTyped(configOf(broadcaster));
  }

  const polled = usePolled(open, BROADCAST_POLL_MS, () => {
    const running = broadcaster.isRunning();
    const config = broadcaster.getConfig();
    const tick = running ? broadcaster.getLastTick() : null;
    return {
      running,
      summary: broadcasterStatusText(running, config),
      error: broadcaster.getLastError(),
      selfTarget: running && config !== null && isSelfTarget(config.targetHost),
      sent: tick ? lastSentTexts(tick) : null,
    };
  });

  const onResumeRef = useRef(onResume);
  onResumeRef.current = onResume;
  useEffect(() => onResumeRef.current?.(polled.summary), [polled.summary]);

  // A stop changes nothing the component holds: a render reads the broadcaster again at once.
  const [, rerender] = useState(0);
  const { running } = polled;
  const host = typed.targetHost.trim();
  const start = () => {
    if (!host) return;
    broadcaster.start({ ...typed, targetHost: host });
    setTyped((t) => ({ ...t, targetHost: host }));
  };

  return (
    <div className="rov-diffusion">
      {!sansTitre && <h4 className="rov-sous-titre">Broadcast</h4>}
      <p className="rov-aide">{BROADCAST_HINT}</p>
      <div className="rov-grille">
        <label className="rov-champ">
          <span>Target host</span>
          <input
            className="rov-saisie"
            type="text"
            value={typed.targetHost}
            disabled={running}
            spellCheck={false}
            onChange={(event) => setTyped({ ...typed, targetHost: event.target.value })}
          />
        </label>
        <div className="rov-champ">
          <span>Target port</span>
          <NumberField
            libelle="Target port"
            valeur={typed.targetPort}
            min={1}
            max={65535}
            pas={1}
            disabled={running}
            onChange={(port) => setTyped({ ...typed, targetPort: Math.round(port) })}
          />
        </div>
        <div className="rov-champ">
          <span>Send rate</span>
          <NumberField
            libelle="Send rate"
            valeur={typed.sendRateHz}
            min={0.1}
            max={10}
            pas={0.1}
            unite="Hz"
            disabled={running}
            onChange={(sendRateHz) => setTyped({ ...typed, sendRateHz })}
          />
        </div>
      </div>
      <div className="rov-actions">
        {running ? (
          <button
            type="button"
            className="rov-bouton"
            onClick={() => {
              broadcaster.stop();
              rerender((n) => n + 1);
            }}
          >
            Stop broadcasting
          </button>
        ) : (
          <button type="button" className="rov-bouton rov-bouton-plein" disabled={!host} onClick={start}>
            Start broadcasting
          </button>
        )}
      </div>
      {polled.error && (
        <p className="rov-erreur" role="alert">
          {polled.error}
        </p>
      )}
      {polled.selfTarget && <p className="rov-aide">{SELF_RECEIVE_HINT}</p>}
      {polled.sent && (
        <div className="rov-envoye">
          <h4 className="rov-sous-titre">Last sent</h4>
          <dl className="rov-faits">
            <dt>Lat / Lon</dt>
            <dd className="rov-chiffres">{polled.sent.latLon}</dd>
            <dt>Depth</dt>
            <dd className="rov-chiffres">{polled.sent.depth}</dd>
            <dt>Heading</dt>
            <dd className="rov-chiffres">{polled.sent.heading}</dd>
            <dt>Speed</dt>
            <dd className="rov-chiffres">{polled.sent.speed}</dd>
          </dl>
        </div>
      )}
    </div>
  );
}
