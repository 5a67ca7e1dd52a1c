import './panel.css';
import type { ReactNode } from 'react';
import { Icon } from './Icon';

export interface EmptyStateProps {
  icone: string;
  titre: string;
  aide?: string;
  action?: ReactNode;
  depot?: boolean;
}

export function EmptyState({ icone, titre, aide, action, depot = false }: EmptyStateProps) {
  return (
    <div className={depot ? 'etat-vide etat-vide-depot' : 'etat-vide'}>
      <Icon nom={icone} taille={20} className="etat-vide-icone" />
      <strong className="etat-vide-titre">{titre}</strong>
      {aide !== undefined && <small className="etat-vide-aide">{aide}</small>}
      {action}
    </div>
  );
}
