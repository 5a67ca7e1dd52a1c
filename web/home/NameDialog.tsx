import { useId, useState, type FormEvent } from 'react';
import { ModalDialog } from '../shell';

export interface NameDialogProps {
  title: string;
  confirmLabel: string;
  busyLabel: string;
  initialName?: string;
  withDescription?: boolean;
  /** Runs the action; its rejection is shown as failurePrefix + message and the dialog stays. */
  onConfirm: (name: string, description: string) => Promise<void> | void;
  failurePrefix: string;
  onCancel: () => void;
}

const messageOf = (error: unknown) => (error instanceof Error ? error.message : String(error));

/** The one compact name dialog behind New project, Rename and Duplicate. */
export function NameDialog({
  title,
  confirmLabel,
  busyLabel,
  initialName = '',
  withDescription = false,
  onConfirm,
  failurePrefix,
  onCancel,
}: NameDialogProps) {
  const [name, setName] = useState(initialName);
  const [description, setDescription] = useState('');
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const nameId = useId();
  const descriptionId = useId();
  const empty = name.trim() === '';

  const submit = async (event: FormEvent) => {
    event.preventDefault();
    if (empty || busy) return;
    setBusy(true);
    setError(null);
    try {
      await onConfirm(name.trim(), description.trim());
    } catch (failure) {
      setError(`${failurePrefix}${messageOf(failure)}`);
      setBusy(false);
      return;
    }
    setBusy(false);
  };

  return (
    <ModalDialog title={title} onClose={onCancel} taille="compacte" occupe={busy}>
      <form className="home-dialogue" onSubmit={submit}>
        <label className="home-champ" htmlFor={nameId}>
          <span className="home-champ-nom">Name</span>
          <input
            id={nameId}
            type="text"
            autoFocus
            autoComplete="off"
            spellCheck={false}
            placeholder="Project name"
            value={name}
            disabled={busy}
            onChange={(event) => setName(event.target.value)}
          />
        </label>
        {withDescription && (
          <label className="home-champ" htmlFor={descriptionId}>
            <span className="home-champ-nom">Description</span>
            <textarea
              id={descriptionId}
              rows={3}
              placeholder="Optional"
              value={description}
              disabled={busy}
              onChange={(event) => setDescription(event.target.value)}
            />
          </label>
        )}
        {error !== null && (
          <p className="home-dialogue-erreur" role="alert">
            {error}
          </p>
        )}
        <div className="wizard-actions">
          <button type="button" className="wizard-button" onClick={onCancel} disabled={busy}>
            Cancel
          </button>
          <button type="submit" className="wizard-button wizard-button-primary" disabled={empty || busy}>
            {busy ? busyLabel : confirmLabel}
          </button>
        </div>
      </form>
    </ModalDialog>
  );
}
