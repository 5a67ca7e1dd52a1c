import { Icon } from '../../shell';
import { toolHintText, type ArmedTool } from './toolHintText';
import './toolHint.css';

export interface ToolHintProps {
  arme: ArmedTool | null;
  onAnnuler: () => void;
}

const ICONS = { poi: 'epingle', modele: 'cube', mesure: 'regle' } as const;

/** What to do next with the armed tool, and how to put it down. */
export function ToolHint({ arme, onAnnuler }: ToolHintProps) {
  if (!arme) return null;
  return (
    <div className="consigne" role="status" aria-live="polite">
      <Icon nom={ICONS[arme.sorte]} taille={16} />
      <span className="consigne-texte">{toolHintText(arme)}</span>
      <span className="consigne-separateur" aria-hidden="true" />
      <kbd className="consigne-touche">Esc</kbd>
      <button type="button" className="consigne-annuler" onClick={onAnnuler}>
        Cancel
      </button>
    </div>
  );
}
