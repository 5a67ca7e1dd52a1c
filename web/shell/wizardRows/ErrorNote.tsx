import { type ReactNode } from 'react';
import './wizardRows.css';

export function ErrorNote({ children }: { children?: ReactNode }) {
  return (
    <p className="coq-erreur" role="alert">
      {children}
    </p>
  );
}
