import './icone.css';
import { ICON_DRAWINGS, type IconName } from './iconDrawings';

export interface IconProps {
  nom: IconName | (string & {});
  taille?: number;
  className?: string;
}

export function Icon({ nom, taille = 13, className }: IconProps) {
  const drawing = Object.hasOwn(ICON_DRAWINGS, nom) ? ICON_DRAWINGS[nom as IconName] : null;
  return (
    <svg
      className={className ? `icone ${className}` : 'icone'}
      viewBox="0 0 16 16"
      width={taille}
      height={taille}
      aria-hidden="true"
      focusable="false"
    >
      {drawing}
    </svg>
  );
}
