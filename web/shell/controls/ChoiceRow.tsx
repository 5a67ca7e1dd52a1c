import { type ReactNode } from 'react';
import { handleRadioGroupKeyDown, radioTabStop } from './radioGroupKeys';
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
  const tabStop = radioTabStop(valeurs.map((_, i) => i === checked));

  return (
    <div className="reglage-rangee" data-guide={guide} title={titre}>
      <span className="reglage-rangee-libelle">{libelle}</span>
      <div
        className={`reglage-rangee-choix${enroule ? ' reglage-rangee-choix-enroule' : ''}`}
        role="radiogroup"
        aria-label={libelle}
        onKeyDown={handleRadioGroupKeyDown}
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
