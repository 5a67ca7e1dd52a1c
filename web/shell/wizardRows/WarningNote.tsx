import { type ReactNode } from 'react';
import { Icon } from '../kit/Icon';
import './wizardRows.css';

export function WarningNote({ children }: { children?: ReactNode }) {
  return (
    <p className="coq-alerte" role="status">
      <Icon nom="alerte" taille={16} className="coq-alerte-glyphe" />
      <span>{children}</span>
    </p>
  );
}
