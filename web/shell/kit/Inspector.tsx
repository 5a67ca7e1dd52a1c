import './panel.css';
import type { ReactNode } from 'react';
import { Icon } from './Icon';
import { InlineTitleEditor } from './InlineTitleEditor';

export interface InspectorProps {
  atelier: string | null;
  proprietes?: ReactNode;
  titreProprietes?: string;
  onRenommerProprietes?: (nom: string) => void;
  retour?: { libelle: string; onRetour: () => void };
  onFermer?: () => void;
  children?: ReactNode;
}

// The stage workshops are where one goes back to, never from.
const WITHOUT_BACK = new Set(['rov', 'rapport', 'simulation']);

export function Inspector({
  atelier,
  proprietes,
  titreProprietes,
  onRenommerProprietes,
  retour,
  onFermer,
  children,
}: InspectorProps) {
  const showsProperties = atelier === 'proprietes';
  const showsBack = retour !== undefined && atelier !== null && !WITHOUT_BACK.has(atelier);
  return (
    <aside className="inspecteur" aria-label="Inspector" hidden={atelier === null}>
      {showsBack && (
        <button type="button" className="insp-retour" aria-label={`Back to ${retour.libelle}`} onClick={retour.onRetour}>
          <Icon nom="chevron-gauche" taille={12} />
          <span>{retour.libelle}</span>
        </button>
      )}
      {showsProperties && (
        <>
          <div className="insp-entete insp-entete-atelier">
            {titreProprietes !== undefined && onRenommerProprietes ? (
              <InlineTitleEditor titre={titreProprietes} onRenommer={onRenommerProprietes} />
            ) : titreProprietes !== undefined ? (
              <span className="insp-titre-choisi" title={titreProprietes}>
                {titreProprietes}
              </span>
            ) : (
              <span>Properties</span>
            )}
            <button type="button" className="insp-fermer" aria-label="Close properties" title="Close" onClick={onFermer}>
              <Icon nom="croix" taille={11} />
            </button>
          </div>
          <div className="insp-corps">{proprietes}</div>
        </>
      )}
      <div className="insp-corps insp-corps-atelier" hidden={atelier === null || showsProperties}>
        {children}
      </div>
    </aside>
  );
}
