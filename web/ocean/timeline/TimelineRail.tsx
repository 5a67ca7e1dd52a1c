import { useRef, type CSSProperties, type KeyboardEvent, type PointerEvent, type ReactNode } from 'react';

export interface TimelineRailProps {
  /** 0..1 */
  part: number;
  dureeMs: number;
  onAller: (ms: number) => void;
  libelle: string;
  valeurTexte: string;
  pasMs: number;
  className?: string;
  children?: ReactNode;
}

const KEY_STEPS: Record<string, number> = { ArrowRight: 1, ArrowUp: 1, ArrowLeft: -1, ArrowDown: -1, PageUp: 10, PageDown: -10 };

/** A seek slider: keys by steps, and a captured pointer that seeks while it moves. */
export function TimelineRail({ part, dureeMs, onAller, libelle, valeurTexte, pasMs, className, children }: TimelineRailProps) {
  const seeking = useRef<number | null>(null);
  const max = Math.round(dureeMs);
  const now = Math.round(part * dureeMs);
  const clamp = (ms: number) => Math.min(Math.max(ms, 0), max);

  const onKeyDown = (event: KeyboardEvent<HTMLDivElement>) => {
    let target: number | null = null;
    if (event.key in KEY_STEPS) target = now + KEY_STEPS[event.key] * pasMs;
    else if (event.key === 'Home') target = 0;
    else if (event.key === 'End') target = max;
    if (target === null) return;
    event.preventDefault();
    event.stopPropagation();
    onAller(clamp(target));
  };
  const seekAt = (event: PointerEvent<HTMLDivElement>) => {
    const box = event.currentTarget.getBoundingClientRect();
    const fraction = box.width > 0 ? (event.clientX - box.left) / box.width : 0;
    onAller(clamp(Math.round(Math.min(Math.max(fraction, 0), 1) * dureeMs)));
  };
  const end = (event: PointerEvent<HTMLDivElement>) => {
    if (seeking.current !== event.pointerId) return;
    seeking.current = null;
    if (event.currentTarget.hasPointerCapture?.(event.pointerId)) event.currentTarget.releasePointerCapture(event.pointerId);
  };

  return (
    <div
      className={className ? `frise-rail ${className}` : 'frise-rail'}
      role="slider"
      tabIndex={0}
      aria-label={libelle}
      aria-valuemin={0}
      aria-valuemax={max}
      aria-valuenow={now}
      aria-valuetext={valeurTexte}
      style={{ '--part': `${Math.min(Math.max(part, 0), 1) * 100}%` } as CSSProperties}
      onKeyDown={onKeyDown}
      onPointerDown={(event) => {
        if (event.button !== 0) return;
        seeking.current = event.pointerId;
        event.currentTarget.setPointerCapture?.(event.pointerId);
        seekAt(event);
      }}
      onPointerMove={(event) => {
        if (seeking.current === event.pointerId) seekAt(event);
      }}
      onPointerUp={end}
      onPointerCancel={end}
    >
      <div className="frise-rail-piste" />
      {children}
      <div className="frise-rail-joue" />
      <div className="frise-rail-tete" />
    </div>
  );
}
