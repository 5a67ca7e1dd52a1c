import { type ReactNode } from 'react';
import { ModalDialog, type DialogSize } from './ModalDialog';

export interface WizardFrameProps {
  titre: string;
  onClose: () => void;
  etapes: readonly string[];
  etape?: number;
  occupe?: boolean;
  taille?: DialogSize;
  gauche?: ReactNode;
  droite?: ReactNode;
  children?: ReactNode;
}

export function WizardFrame({
  titre,
  onClose,
  etapes,
  etape = 0,
  occupe = false,
  taille = 'standard',
  gauche,
  droite,
  children,
}: WizardFrameProps) {
  const footer =
    gauche !== undefined || droite !== undefined ? (
      <>
        <div className="coq-pied-gauche">{gauche}</div>
        <div className="coq-pied-droite">{droite}</div>
      </>
    ) : undefined;
  return (
    <ModalDialog title={titre} onClose={onClose} etapes={etapes} etapeCourante={etape} occupe={occupe} taille={taille} pied={footer}>
      <div className="coq-corps">{children}</div>
    </ModalDialog>
  );
}
