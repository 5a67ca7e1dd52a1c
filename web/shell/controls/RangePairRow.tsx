import { type CSSProperties } from 'react';
import { rangePairPositions } from './rangePair';
import './settingRows.css';

export interface RangePairRowProps {
  libelle: string;
  min: number;
  max: number;
  pas: number;
  bas: number;
  haut: number;
  valeur: string;
  onBas: (value: number) => void;
  onHaut: (value: number) => void;
}

/** Two thumbs on one track. Each reports its own value; keeping them in order is the caller's choice. */
export function RangePairRow({ libelle, min, max, pas, bas, haut, valeur, onBas, onHaut }: RangePairRowProps) {
  const at = rangePairPositions(bas, haut, min, max);
  return (
    <div className="reglage-plage">
      <div className="reglage-bascule-ligne">
        <span className="reglage-rangee-libelle">{libelle}</span>
        <span className="reglage-plage-valeur">{valeur}</span>
      </div>
      <div className="reglage-plage-piste" style={{ '--bas': at.bas, '--haut': at.haut } as CSSProperties}>
        <input
          type="range"
          min={min}
          max={max}
          step={pas}
          value={bas}
          aria-label={`${libelle}, from`}
          data-dessus={at.basDessus ? 'oui' : undefined}
          onChange={(event) => onBas(Number(event.target.value))}
        />
        <input
          type="range"
          min={min}
          max={max}
          step={pas}
          value={haut}
          aria-label={`${libelle}, to`}
          onChange={(event) => onHaut(Number(event.target.value))}
        />
      </div>
    </div>
  );
}
