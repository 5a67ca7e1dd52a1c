import { type CSSProperties } from 'react';
import { rangePercent } from './numberText';
import './settingRows.css';

export interface SliderRowProps {
  nom: string;
  valeur: number;
  min: number;
  max: number;
  pas: number;
  format: (value: number) => string;
  onChange: (value: number) => void;
  inactif?: boolean;
  /** What a screen reader says for the value, when the shown text would read badly ("315°"). */
  parle?: (value: number) => string;
}

/** A slider that gives up the focus once used, so the arrow keys go back to the screen. */
export function SliderRow({ nom, valeur, min, max, pas, format, onChange, inactif = false, parle }: SliderRowProps) {
  return (
    <label className="reglage" data-inactif={inactif ? 'oui' : undefined}>
      <span className="reglage-nom">
        {nom}
        <span className="reglage-valeur">{format(valeur)}</span>
      </span>
      <input
        type="range"
        min={min}
        max={max}
        step={pas}
        value={valeur}
        disabled={inactif}
        aria-label={nom}
        aria-valuetext={parle?.(valeur)}
        style={{ '--part': rangePercent(valeur, min, max) } as CSSProperties}
        onChange={(event) => onChange(Number(event.target.value))}
        onPointerUp={(event) => event.currentTarget.blur()}
        onKeyDown={(event) => {
          if (event.key === 'Escape' || event.key === 'Enter') event.currentTarget.blur();
        }}
      />
    </label>
  );
}
