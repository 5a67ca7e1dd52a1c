import { type ReactNode } from 'react';
import './settingRows.css';

export interface ChoiceGroupChoice<T> {
  valeur: T;
  libelle: ReactNode;
  titre?: string;
}

export interface ChoiceGroupProps<T> {
  nom: string;
  choix: readonly ChoiceGroupChoice<T>[];
  courant: T;
  onChoisir: (value: T) => void;
  inactif?: boolean;
}

/** Equal plates, one selected. Each plate is its own tab stop; there are no arrow keys. */
export function ChoiceGroup<T>({ nom, choix, courant, onChoisir, inactif = false }: ChoiceGroupProps<T>) {
  return (
    <div className="reglage" data-inactif={inactif ? 'oui' : undefined}>
      <span className="reglage-nom">{nom}</span>
      <div className="reglage-plaques" role="radiogroup" aria-label={nom}>
        {choix.map((c, i) => (
          <button
            key={i}
            type="button"
            role="radio"
            aria-checked={Object.is(c.valeur, courant)}
            disabled={inactif}
            title={c.titre}
            onClick={() => onChoisir(c.valeur)}
          >
            {c.libelle}
          </button>
        ))}
      </div>
    </div>
  );
}
