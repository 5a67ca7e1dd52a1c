import { type ReactNode } from 'react';
import { Icon } from '../kit/Icon';
import './wizardRows.css';

export interface FileRowProps {
  nom: string;
  meta?: ReactNode;
  action?: ReactNode;
}

/** One file line of a wizard; a long name is cut and stays whole in its tooltip. */
export function FileRow({ nom, meta, action }: FileRowProps) {
  return (
    <div className="coq-fichier">
      <Icon nom="fichier" taille={16} className="coq-fichier-glyphe" />
      <span className="coq-fichier-nom" title={nom}>
        {nom}
      </span>
      {meta !== undefined && meta !== null ? <span className="coq-fichier-meta">{meta}</span> : null}
      {action !== undefined && action !== null ? <span className="coq-fichier-action">{action}</span> : null}
    </div>
  );
}
