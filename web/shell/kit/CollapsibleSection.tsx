import { useId, useState, type ReactNode } from 'react';

export interface CollapsibleSectionProps {
  titre: string;
  ouverteAuDepart?: boolean;
  /** Shown in the head, beside the title, open or closed. */
  resume?: ReactNode;
  /** Told on every toggle, so what sits inside can work only while it shows. */
  onBascule?: (open: boolean) => void;
  children?: ReactNode;
}

export function CollapsibleSection({ titre, ouverteAuDepart = false, resume, onBascule, children }: CollapsibleSectionProps) {
  const [open, setOpen] = useState(ouverteAuDepart);
  const bodyId = useId();
  return (
    <section className="properties-section">
      <button
        type="button"
        className="properties-section-head"
        aria-expanded={open}
        aria-controls={bodyId}
        onClick={() => {
          setOpen(!open);
          onBascule?.(!open);
        }}
      >
        <svg
          className={open ? 'properties-chevron properties-chevron-open' : 'properties-chevron'}
          viewBox="0 0 16 16"
          width={9}
          height={9}
          aria-hidden="true"
          focusable="false"
        >
          <path d="M6 3.5L10.5 8 6 12.5" />
        </svg>
        {titre}
        {resume !== undefined && resume !== null ? <span className="properties-section-resume">{resume}</span> : null}
      </button>
      <div id={bodyId} className="properties-section-body" hidden={!open}>
        {children}
      </div>
    </section>
  );
}
