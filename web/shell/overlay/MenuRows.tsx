import { useState, type ReactNode } from 'react';
import { Icon } from '../kit/Icon';

export interface MenuItemProps {
  children: ReactNode;
  onClick?: () => void;
  coche?: boolean;
  touche?: string;
  valeur?: ReactNode;
  danger?: boolean;
  disabled?: boolean;
  retrait?: boolean;
  sousMenu?: true | 'ouvert';
  titre?: string;
}

export function MenuItem({ children, onClick, coche, touche, valeur, danger, disabled, retrait, sousMenu, titre }: MenuItemProps) {
  const check = coche !== undefined;
  return (
    <button
      type="button"
      className="site-menu-item"
      role={check ? 'menuitemcheckbox' : 'menuitem'}
      aria-checked={check ? coche : undefined}
      aria-expanded={sousMenu !== undefined ? sousMenu === 'ouvert' : undefined}
      data-danger={danger ? 'oui' : undefined}
      data-retrait={retrait ? 'oui' : undefined}
      disabled={disabled}
      title={titre}
      onClick={onClick}
    >
      <span className="site-menu-coche">{coche ? <Icon nom="coche" taille={12} /> : null}</span>
      {touche !== undefined ? <span className="site-menu-touche">{touche}</span> : null}
      <span className="site-menu-libelle">{children}</span>
      {valeur !== undefined ? <span className="site-menu-valeur">{valeur}</span> : null}
      {sousMenu !== undefined ? (
        <span className="site-menu-fleche" data-ouvert={sousMenu === 'ouvert' ? 'oui' : 'non'}>
          <Icon nom="chevron-droit" taille={12} />
        </span>
      ) : null}
    </button>
  );
}

export function MenuTitle({ children }: { children: ReactNode }) {
  return <p className="site-menu-titre">{children}</p>;
}

export function MenuSeparator() {
  return <div className="site-menu-filet" aria-hidden="true" />;
}

export function SubMenu({ libelle, children }: { libelle: ReactNode; children: ReactNode }) {
  const [open, setOpen] = useState(false);
  return (
    <>
      <MenuItem sousMenu={open ? 'ouvert' : true} onClick={() => setOpen((o) => !o)}>
        {libelle}
      </MenuItem>
      {open ? <div className="site-menu-sous">{children}</div> : null}
    </>
  );
}

export interface MenuButtonProps {
  libelle: ReactNode;
  ouvert: boolean;
  onOuvrir: (button: HTMLButtonElement) => void;
  forme?: 'texte' | 'bouton';
  titre?: string;
}

export function MenuButton({ libelle, ouvert, onOuvrir, forme = 'texte', titre }: MenuButtonProps) {
  return (
    <button
      type="button"
      className={forme === 'bouton' ? 'site-lot-bouton' : 'site-outil'}
      aria-haspopup="true"
      aria-expanded={ouvert}
      title={titre}
      onClick={(event) => onOuvrir(event.currentTarget)}
    >
      {libelle}
      <Icon nom="chevron-bas" taille={12} />
    </button>
  );
}
