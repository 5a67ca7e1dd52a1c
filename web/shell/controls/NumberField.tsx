import { useEffect, useRef, useState, type KeyboardEvent } from 'react';
import { EDITING_FIELD_ATTRIBUTE } from '../overlay/ModalDialog';
import { formatFieldNumber, parseLocaleNumber, roundSignificant } from './numberText';
import './numberField.css';

export interface NumberFieldProps {
  valeur: number;
  onChange: (value: number) => void;
  min?: number;
  max?: number;
  pas?: number;
  unite?: string;
  disabled?: boolean;
  id?: string;
  titre?: string;
  libelle?: string;
  large?: boolean;
  decritPar?: string;
  invalide?: boolean;
  /** Report only on Enter, on leaving the field, or this long after the last arrow step; never while typing. */
  commitSeulement?: boolean;
}

export const ARROW_COMMIT_MS = 400;

function clamp(value: number, min?: number, max?: number): number {
  if (min !== undefined && value < min) return min;
  if (max !== undefined && value > max) return max;
  return value;
}

/** A one-line number field: reports live while the text is valid (unless commit-only), clamps on commit. */
export function NumberField({
  valeur,
  onChange,
  min,
  max,
  pas = 1,
  unite,
  disabled = false,
  id,
  titre,
  libelle,
  large = false,
  decritPar,
  invalide,
  commitSeulement = false,
}: NumberFieldProps) {
  const [pending, setPendingState] = useState<string | null>(null);
  // The arrow timer commits after renders, so it reads the text from here.
  const pendingRef = useRef<string | null>(null);
  const arrowTimer = useRef<ReturnType<typeof setTimeout> | null>(null);
  const setPending = (text: string | null) => {
    pendingRef.current = text;
    setPendingState(text);
  };
  const stopArrowTimer = () => {
    if (arrowTimer.current !== null) clearTimeout(arrowTimer.current);
    arrowTimer.current = null;
  };
  useEffect(() => stopArrowTimer, []);

  const commit = () => {
    stopArrowTimer();
    const text = pendingRef.current;
    if (text === null) return;
    setPending(null);
    const parsed = parseLocaleNumber(text);
    if (parsed === null) return;
    const value = clamp(parsed, min, max);
    if (value !== valeur) onChange(value);
  };

  const onKeyDown = (event: KeyboardEvent<HTMLInputElement>) => {
    if (event.key === 'Enter') {
      commit();
    } else if (event.key === 'Escape') {
      stopArrowTimer();
      if (pending === null) return;
      // The enclosing dialog stays open: this Escape only reverts the text.
      event.stopPropagation();
      setPending(null);
    } else if (event.key === 'ArrowUp' || event.key === 'ArrowDown') {
      event.preventDefault();
      let base = pending === null ? valeur : (parseLocaleNumber(pending) ?? valeur);
      if (!Number.isFinite(base)) base = min ?? 0;
      const step = pas * (event.shiftKey ? 10 : 1) * (event.key === 'ArrowUp' ? 1 : -1);
      const value = clamp(roundSignificant(base + step), min, max);
      setPending(formatFieldNumber(value));
      if (commitSeulement) {
        stopArrowTimer();
        arrowTimer.current = setTimeout(commit, ARROW_COMMIT_MS);
      } else if (value !== valeur) onChange(value);
    }
  };

  const classes = ['champ-nombre'];
  if (large) classes.push('champ-nombre-large');
  if (disabled) classes.push('champ-nombre-inactif');
  return (
    <span className={classes.join(' ')} title={titre}>
      <input
        className="champ-nombre-champ"
        type="text"
        inputMode="decimal"
        autoComplete="off"
        spellCheck={false}
        aria-label={libelle}
        aria-describedby={decritPar}
        aria-invalid={invalide || undefined}
        disabled={disabled}
        id={id}
        value={pending ?? formatFieldNumber(valeur)}
        {...(pending !== null ? { [EDITING_FIELD_ATTRIBUTE]: '' } : {})}
        onChange={(event) => {
          const text = event.target.value;
          setPending(text);
          if (commitSeulement) return;
          const parsed = parseLocaleNumber(text);
          const inBounds = parsed !== null && (min === undefined || parsed >= min) && (max === undefined || parsed <= max);
          if (inBounds && parsed !== valeur) onChange(parsed);
        }}
        onBlur={commit}
        onKeyDown={onKeyDown}
      />
      {unite !== undefined ? <span className="champ-nombre-unite">{unite}</span> : null}
    </span>
  );
}
