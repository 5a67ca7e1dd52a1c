import { type KeyboardEvent, type ReactNode } from 'react';
import './settingRows.css';

export interface ChoiceRowProps<T> {
  libelle: string;
  valeurs: readonly T[];
  valeur: T | null;
  nom: (value: T) => ReactNode;
  mono?: boolean;
  enroule?: boolean;
  onChoisir: (value: T) => void;
  guide?: string;
  titre?: string;
  flouApresPointeur?: boolean;
}

const RADIO = '[role="radio"]';

/** The radio reached by a key from `at`, among enabled ones; wraps round. */
function reached(radios: HTMLButtonElement[], at: number, key: string): HTMLButtonElement | null {
  const enabled = (i: number) => !radios[i].disabled;
  const n = radios.length;
  const step = (from: number, dir: 1 | -1) => {
    for (let k = 1; k <= n; k += 1) {
      const i = (((from + dir * k) % n) + n) % n;
      if (enabled(i)) return radios[i];
    }
    return null;
  };
  if (key === 'ArrowLeft' || key === 'ArrowUp') return step(at, -1);
  if (key === 'ArrowRight' || key === 'ArrowDown') return step(at, 1);
  if (key === 'Home') return step(-1, 1);
  if (key === 'End') return step(n, -1);
  return null;
}

/** A segmented radio group with one tab stop; moving with the keys selects. */
export function ChoiceRow<T>({
  libelle,
  valeurs,
  valeur,
  nom,
  mono = false,
  enroule = false,
  onChoisir,
  guide,
  titre,
  flouApresPointeur = false,
}: ChoiceRowProps<T>) {
  const checked = valeurs.findIndex((v) => valeur !== null && Object.is(v, valeur));
  const tabStop = checked < 0 ? 0 : checked;

  const onKeyDown = (event: KeyboardEvent<HTMLDivElement>) => {
    const radios = [...event.currentTarget.querySelectorAll<HTMLButtonElement>(RADIO)];
    if (radios.length === 0) return;
    const from = radios.indexOf(event.target as HTMLButtonElement);
    const target = reached(radios, from < 0 ? tabStop : from, event.key);
    if (!target) return;
    event.preventDefault();
    event.stopPropagation();
    target.focus();
    target.click();
  };

  return (
    <div className="reglage-rangee" data-guide={guide} title={titre}>
      <span className="reglage-rangee-libelle">{libelle}</span>
      <div
        className={`reglage-rangee-choix${enroule ? ' reglage-rangee-choix-enroule' : ''}`}
        role="radiogroup"
        aria-label={libelle}
        onKeyDown={onKeyDown}
      >
        {valeurs.map((v, i) => (
          <button
            key={i}
            type="button"
            role="radio"
            className={`reglage-choix${mono ? ' reglage-choix-mono' : ''}`}
            aria-checked={i === checked}
            tabIndex={i === tabStop ? 0 : -1}
            onClick={(event) => {
              onChoisir(v);
              // detail is 0 for a keyboard activation or a click() from the arrow keys.
              if (flouApresPointeur && event.detail > 0) event.currentTarget.blur();
            }}
          >
            {nom(v)}
          </button>
        ))}
      </div>
    </div>
  );
}
