import { useEffect, useRef, useState, type FocusEvent, type KeyboardEvent } from 'react';
import type { LinkStatusLine } from '../telemetry/linkStatus';
import type { FleetEntry } from '../vehicles/fleetEntry';
import type { UdpTransport } from '../vehicles/vehicleTypes';
import { committedTransport, isPort } from './panelTexts';

export interface LinkRowProps {
  entry: FleetEntry;
  transport: UdpTransport;
  line: LinkStatusLine | null;
  demo: boolean;
  on: boolean;
  error: string | null;
  busy: boolean;
  onStart: () => void;
  onStop: () => void;
  /** The value in the open editor, which Start takes; null once it closes. */
  onEditing: (transport: UdpTransport | null) => void;
  onCommit: (transport: UdpTransport) => void;
}

/** One link of the list; its port editor opens in place, so Escape can cancel while leaving commits. */
export function LinkRow({ entry, transport, line, demo, on, error, busy, onStart, onStop, onEditing, onCommit }: LinkRowProps) {
  const [draft, setDraftState] = useState<{ port: string; bindAddress: string } | null>(null);
  // Read by commit, so a blur arriving after Enter closed the editor commits nothing twice.
  const draftRef = useRef(draft);
  const setDraft = (d: typeof draft) => {
    draftRef.current = d;
    setDraftState(d);
  };
  const portButton = useRef<HTMLButtonElement>(null);
  const editable = !demo && !on;
  // The button comes back only after the editor closes, so the focus waits for that render.
  const [refocus, setRefocus] = useState(false);
  useEffect(() => {
    if (!refocus || draft) return;
    setRefocus(false);
    portButton.current?.focus({ preventScroll: true });
  }, [refocus, draft]);

  const draftTransport = (d: { port: string; bindAddress: string }): UdpTransport => ({
    kind: 'udp',
    bindAddress: d.bindAddress.trim() || '0.0.0.0',
    port: Number(d.port),
  });
  const update = (d: { port: string; bindAddress: string }) => {
    setDraft(d);
    const t = draftTransport(d);
    onEditing(isPort(t.port) ? t : null);
  };
  const close = () => {
    setDraft(null);
    onEditing(null);
  };
  const commit = () => {
    const d = draftRef.current;
    if (!d) return;
    const next = committedTransport(transport, d.bindAddress, Number(d.port));
    close();
    if (next) onCommit(next);
  };
  const cancel = () => {
    close();
    setRefocus(true);
  };
  const onKeyDown = (event: KeyboardEvent) => {
    if (event.key === 'Enter') {
      event.preventDefault();
      commit();
      setRefocus(true);
    } else if (event.key === 'Escape') {
      event.preventDefault();
      event.stopPropagation();
      cancel();
    }
  };
  const onBlur = (event: FocusEvent) => {
    if (!event.currentTarget.contains(event.relatedTarget as Node | null)) commit();
  };

  return (
    <li className="rov-lien" data-ton={line?.etat}>
      <span className="rov-point" data-ton={line?.etat} aria-hidden="true" />
      <span className="rov-lien-nom">{entry.nom}</span>
      {draft ? (
        <span className="rov-lien-editeur" onKeyDown={onKeyDown} onBlur={onBlur}>
          UDP
          <input
            className="rov-saisie rov-saisie-port"
            type="number"
            min={1}
            max={65535}
            step={1}
            aria-label={`UDP port for ${entry.nom}`}
            value={draft.port}
            autoFocus
            onChange={(event) => update({ ...draft, port: event.target.value })}
          />
          <input
            className="rov-saisie"
            type="text"
            aria-label="Bind address"
            placeholder="0.0.0.0"
            value={draft.bindAddress}
            onChange={(event) => update({ ...draft, bindAddress: event.target.value })}
          />
        </span>
      ) : (
        <button
          ref={portButton}
          type="button"
          className="rov-port rov-chiffres"
          disabled={!editable}
          title={editable ? 'Change the port and the address' : demo ? undefined : 'Stop the link to change its port'}
          onClick={() => update({ port: String(transport.port), bindAddress: transport.bindAddress })}
        >
          UDP {transport.port}
        </button>
      )}
      <span className="rov-lien-etat">{line?.etat === 'error' && error ? `Error: ${error}` : line?.texte}</span>
      {line?.bouton === 'start' && (
        <button type="button" className="rov-bouton rov-bouton-plein" disabled={busy} onClick={onStart}>
          Start
        </button>
      )}
      {line?.bouton === 'stop' && (
        <button type="button" className="rov-bouton" disabled={busy} onClick={onStop}>
          Stop
        </button>
      )}
    </li>
  );
}
