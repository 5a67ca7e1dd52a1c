import { useRef, useState, type KeyboardEvent, type PointerEvent } from 'react';
import { FRACTION_DEFAULT, FRACTION_MAX, FRACTION_MIN } from './columnLayout';

export interface ColumnSplitterProps {
  part: number;
  onChange: (fraction: number) => void;
  /** "right": the column is right of the splitter, so moving left widens it. */
  side?: 'left' | 'right';
  ancrage?: number;
  /** Pixels the fraction refers to; the container's width when absent. */
  reference?: number;
  min?: number;
  max?: number;
  defaut?: number;
}

export const SPLITTER_STEP = 0.025;
export const SPLITTER_STEP_SHIFT = 0.1;

/** The fraction a key gives, or null for a key the splitter leaves alone. */
export function splitterKeyFraction(
  key: string,
  shift: boolean,
  part: number,
  side: 'left' | 'right',
  min = FRACTION_MIN,
  max = FRACTION_MAX,
): number | null {
  const step = shift ? SPLITTER_STEP_SHIFT : SPLITTER_STEP;
  const widen = side === 'right' ? 'ArrowLeft' : 'ArrowRight';
  const narrow = side === 'right' ? 'ArrowRight' : 'ArrowLeft';
  let next: number;
  if (key === widen) next = part + step;
  else if (key === narrow) next = part - step;
  else if (key === 'Home') next = min;
  else if (key === 'End') next = max;
  else return null;
  // Rounded so repeated steps do not drift off the 0.025 grid.
  return Math.min(max, Math.max(min, Math.round(next * 1e6) / 1e6));
}

/** The handle between the scene and the water column. */
export function ColumnSplitter({
  part,
  onChange,
  side = 'left',
  ancrage = 0,
  reference,
  min = FRACTION_MIN,
  max = FRACTION_MAX,
  defaut = FRACTION_DEFAULT,
}: ColumnSplitterProps) {
  const [dragging, setDragging] = useState(false);
  const pointerId = useRef<number | null>(null);

  const fractionAt = (element: HTMLElement, clientX: number) => {
    const box = (element.parentElement ?? element).getBoundingClientRect();
    const span = Math.max(reference ?? box.width, 1);
    const raw = side === 'right' ? (box.right - ancrage - clientX) / span : (clientX - box.left - ancrage) / span;
    return Math.min(max, Math.max(min, raw));
  };

  const end = (event: PointerEvent<HTMLDivElement>) => {
    if (pointerId.current !== event.pointerId) return;
    pointerId.current = null;
    setDragging(false);
    if (event.currentTarget.hasPointerCapture?.(event.pointerId)) event.currentTarget.releasePointerCapture(event.pointerId);
  };

  const value = Math.round(part * 100);
  return (
    <div
      className="partage-poignee"
      data-side={side}
      data-actif={dragging ? 'oui' : undefined}
      role="separator"
      tabIndex={0}
      aria-orientation="vertical"
      aria-controls="water-column-panel"
      aria-valuenow={value}
      aria-valuetext={`${value} %`}
      aria-valuemin={Math.round(min * 100)}
      aria-valuemax={Math.round(max * 100)}
      aria-label="Water column width"
      title="Drag to resize the water column · double-click to reset"
      onPointerDown={(event) => {
        if (event.button !== 0) return;
        event.preventDefault();
        pointerId.current = event.pointerId;
        event.currentTarget.setPointerCapture?.(event.pointerId);
        setDragging(true);
      }}
      onPointerMove={(event) => {
        if (pointerId.current !== event.pointerId) return;
        onChange(fractionAt(event.currentTarget, event.clientX));
      }}
      onPointerUp={end}
      onPointerCancel={end}
      onLostPointerCapture={end}
      onDoubleClick={() => onChange(defaut)}
      onKeyDown={(event: KeyboardEvent<HTMLDivElement>) => {
        const next = splitterKeyFraction(event.key, event.shiftKey, part, side, min, max);
        if (next === null) return;
        event.preventDefault();
        onChange(next);
      }}
    />
  );
}
