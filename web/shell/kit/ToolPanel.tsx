import type { ReactNode } from 'react';
import { Icon } from './Icon';
import './toolPanel.css';

export interface ToolPanelProps {
  /** The panel's own class prefix: "<prefixe>-panneau", "<prefixe>-entete", "<prefixe>-titre", "<prefixe>-fermer". */
  prefixe: string;
  label: string;
  titre: string;
  open: boolean;
  onClose: () => void;
  children?: ReactNode;
}

/** The card a workshop panel of the inspector is drawn in: its title, a close button, its body. */
export function ToolPanel({ prefixe, label, titre, open, onClose, children }: ToolPanelProps) {
  return (
    <section className={`panneau-outil ${prefixe}-panneau`} aria-label={label} hidden={!open}>
      <header className={`panneau-outil-entete ${prefixe}-entete`}>
        <span className={`panneau-outil-titre ${prefixe}-titre`} title={titre}>
          {titre}
        </span>
        <button type="button" className={`panneau-outil-fermer ${prefixe}-fermer`} aria-label="Close" title="Close" onClick={onClose}>
          <Icon nom="croix" taille={12} />
        </button>
      </header>
      {children}
    </section>
  );
}
