import { useLayoutEffect, useRef, useState, type FocusEvent, type KeyboardEvent } from 'react';
import { Icon } from './Icon';

export interface InlineTitleEditorProps {
  titre: string;
  onRenommer: (nom: string) => void;
}

export function InlineTitleEditor({ titre, onRenommer }: InlineTitleEditorProps) {
  const [edited, setEdited] = useState<string | null>(null);
  const [empty, setEmpty] = useState(false);
  const ignoreBlur = useRef(false);
  const input = useRef<HTMLInputElement>(null);
  const button = useRef<HTMLButtonElement>(null);
  const editing = edited !== null;

  // A name changed from outside drops any edit in progress.
  const [seenTitre, setSeenTitre] = useState(titre);
  if (seenTitre !== titre) {
    setSeenTitre(titre);
    setEdited(null);
    setEmpty(false);
  }

  useLayoutEffect(() => {
    if (!editing) return;
    input.current?.focus({ preventScroll: true });
    input.current?.select();
  }, [editing]);

  const end = (focusBack: boolean) => {
    ignoreBlur.current = true;
    setEdited(null);
    setEmpty(false);
    if (focusBack) requestAnimationFrame(() => button.current?.focus());
  };

  // False when the name is blank: the edit stays open.
  const commit = (focusBack: boolean): boolean => {
    const name = (edited ?? '').trim();
    if (name === '') {
      setEmpty(true);
      return false;
    }
    if (name !== titre) onRenommer(name);
    end(focusBack);
    return true;
  };

  const onKeyDown = (event: KeyboardEvent<HTMLInputElement>) => {
    event.stopPropagation();
    if (event.key === 'Enter') {
      event.preventDefault();
      commit(true);
    } else if (event.key === 'Escape') {
      event.preventDefault();
      end(true);
    }
  };

  const onBlur = (_event: FocusEvent<HTMLInputElement>) => {
    // Switching to another window keeps the edit open.
    if (ignoreBlur.current || !document.hasFocus()) return;
    if (!commit(false)) end(false);
  };

  if (!editing) {
    return (
      <button
        ref={button}
        type="button"
        className="insp-titre-choisi insp-titre-bouton"
        title={titre}
        aria-label={`Rename ${titre}`}
        onClick={() => {
          ignoreBlur.current = false;
          setEmpty(false);
          setEdited(titre);
        }}
      >
        <span className="insp-titre-texte">{titre}</span>
        <span className="insp-titre-crayon" aria-hidden="true">
          <Icon nom="crayon" taille={14} />
        </span>
      </button>
    );
  }
  return (
    <input
      ref={input}
      className="insp-titre-champ"
      aria-label="Name"
      spellCheck={false}
      value={edited}
      aria-invalid={empty || undefined}
      title={empty ? "A name can't be empty" : undefined}
      onChange={(event) => {
        setEdited(event.target.value);
        if (empty && event.target.value.trim() !== '') setEmpty(false);
      }}
      onKeyDown={onKeyDown}
      onKeyUp={(event) => event.stopPropagation()}
      onBlur={onBlur}
    />
  );
}
