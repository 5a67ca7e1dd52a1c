import type { CSSProperties, ReactNode } from 'react';
import './timeline.css';

export interface TimelineStripProps {
  rang?: number;
  libelle: string;
  className?: string;
  children?: ReactNode;
}

/** One of the strips stacked at the bottom of the view; `rang` is its row from the bottom. */
export function TimelineStrip({ rang = 0, libelle, className, children }: TimelineStripProps) {
  return (
    <section
      className={className ? `frise ${className}` : 'frise'}
      aria-label={libelle}
      data-rang={rang}
      style={{ '--frise-rang': rang } as CSSProperties}
    >
      {children}
    </section>
  );
}
