import { useState } from 'react';
import { Icon } from '../kit/Icon';
import { DropdownList, type DropdownOption } from './DropdownList';
import './dropdown.css';

export interface DropdownProps<T> {
  libelle: string;
  options: readonly DropdownOption<T>[];
  valeur: T;
  texte: string;
  eteint?: boolean;
  /** Shown but not usable, as while the choice cannot change. */
  desactive?: boolean;
  onChoisir: (value: T) => void;
}

/** A button that opens a list box; choosing closes it and gives the focus back to the button. */
export function Dropdown<T>({ libelle, options, valeur, texte, eteint = false, desactive = false, onChoisir }: DropdownProps<T>) {
  const [open, setOpen] = useState(false);
  const [button, setButton] = useState<HTMLButtonElement | null>(null);
  const close = (refocus: boolean) => {
    setOpen(false);
    if (refocus) button?.focus({ preventScroll: true });
  };
  return (
    <>
      <button
        ref={setButton}
        type="button"
        className={`coq-role${eteint ? ' coq-role-eteint' : ''}`}
        disabled={desactive}
        aria-haspopup="listbox"
        aria-expanded={open}
        aria-label={`${libelle}: ${texte}`}
        onClick={() => setOpen((o) => !o)}
        onKeyDown={(event) => {
          if (open || (event.key !== 'ArrowDown' && event.key !== 'ArrowUp')) return;
          event.preventDefault();
          event.stopPropagation();
          setOpen(true);
        }}
      >
        <span className="coq-role-texte">{texte}</span>
        <Icon nom="chevron-bas" taille={12} className="coq-role-chevron" />
      </button>
      {open && button && !desactive ? (
        <DropdownList bouton={button} libelle={libelle} options={options} valeur={valeur} onChoisir={onChoisir} onFermer={close} />
      ) : null}
    </>
  );
}
