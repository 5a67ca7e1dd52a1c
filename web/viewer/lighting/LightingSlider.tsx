import { type CSSProperties } from 'react';
import { rangePercent } from '../../shell';

export interface LightingSliderProps {
  nom: string;
  valeur: number;
  min: number;
  max: number;
  pas: number;
  format: (value: number) => string;
  /** What a screen reader says for the value, when the shown text would read badly ("315°"). */
  parle?: (value: number) => string;
  onChange: (value: number) => void;
}

/** A setting slider like the kit's, which can also speak its value; it gives up the focus once used. */
export function LightingSlider({ nom, valeur, min, max, pas, format, parle, onChange }: LightingSliderProps) {
  return (
    <label className="reglage">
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
