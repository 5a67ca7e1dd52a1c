import { useId } from 'react';
import type { PendingState } from './types';
import { moreWaitingText, saveFailureText } from './pendingDives';

export const LOCKED_NAME_TITLE = 'Part of this dive is already saved under this name';

export interface PendingDiveViewProps {
  recorded: string;
  nom: string;
  locked?: boolean;
  etat: PendingState;
  erreur: string | null;
  /** How many more dives wait after this one. */
  more: number;
  onNom: (nom: string) => void;
  onSave: () => void;
  onDiscard: () => void;
}

/** A stopped dive waiting to be named, then saved or discarded. */
export function PendingDiveView({ recorded, nom, locked = false, etat, erreur, more, onNom, onSave, onDiscard }: PendingDiveViewProps) {
  const id = useId();
  const saving = etat === 'sauvegarde';
  return (
    <div className="enr-attente" role="group" aria-label="Stopped dive">
      <p className="enr-enregistre">{recorded}</p>
      <label className="enr-nom" htmlFor={id}>
        Name
      </label>
      <input
        id={id}
        className="enr-saisie"
        type="text"
        value={nom}
        disabled={saving}
        readOnly={locked}
        title={locked ? LOCKED_NAME_TITLE : undefined}
        onChange={(event) => onNom(event.target.value)}
        onKeyDown={(event) => {
          if (event.key === 'Enter' && !saving) onSave();
        }}
      />
      {etat === 'echec' && erreur !== null ? (
        <p className="enr-erreur" role="alert">
          {saveFailureText(erreur)}
        </p>
      ) : null}
      <div className="enr-boutons">
        <button type="button" className="wizard-button wizard-button-primary" disabled={saving} onClick={onSave}>
          {saving ? 'Saving…' : etat === 'echec' ? 'Retry' : 'Save'}
        </button>
        <button type="button" className="wizard-button" disabled={saving} onClick={onDiscard}>
          Discard
        </button>
      </div>
      {more > 0 ? <p className="enr-aide">{moreWaitingText(more)}</p> : null}
    </div>
  );
}
