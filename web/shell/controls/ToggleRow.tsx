import { useId, type ReactNode } from 'react';
import './settingRows.css';

export interface ToggleRowProps {
  libelle: ReactNode;
  actif: boolean;
  onChange: (on: boolean) => void;
  titre?: string;
  detail?: ReactNode;
  children?: ReactNode;
}

export function ToggleRow({ libelle, actif, onChange, titre, detail, children }: ToggleRowProps) {
  const id = useId();
  return (
    <div className="reglage-bascule-ligne" title={titre}>
      <label className="reglage-rangee-libelle" htmlFor={id}>
        {libelle}
        {detail !== undefined ? <span className="reglage-bascule-detail">{detail}</span> : null}
      </label>
      <span className="reglage-bascule-droite">
        {children}
        <button
          id={id}
          type="button"
          role="switch"
          className="reglage-bascule"
          aria-checked={actif}
          onClick={() => onChange(!actif)}
          onKeyDown={(event) => {
            // The button's own activation toggles it; the screen's shortcuts never see these keys.
            if (event.key === ' ' || event.key === 'Enter') event.stopPropagation();
          }}
        />
      </span>
    </div>
  );
}

export function Toggle({ nom, actif, onChange, detail }: { nom: ReactNode; actif: boolean; onChange: (on: boolean) => void; detail?: ReactNode }) {
  return <ToggleRow libelle={nom} actif={actif} onChange={onChange} detail={detail} />;
}
