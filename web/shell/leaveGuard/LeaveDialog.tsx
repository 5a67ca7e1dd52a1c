import { ModalDialog } from '../overlay/ModalDialog';
import type { LeaveReason } from './leaveGuardReason';

export interface LeaveDialogProps {
  raison: LeaveReason;
  occupe: boolean;
  erreur: string | null;
  onRester: () => void;
  onPartir: () => void;
  onPartirSansEnregistrer: () => void;
}

/** Why the project should not be left now; stay first, and nothing can be dismissed while saving. */
export function LeaveDialog({ raison, occupe, erreur, onRester, onPartir, onPartirSansEnregistrer }: LeaveDialogProps) {
  const primary = occupe ? 'Saving…' : erreur !== null ? 'Try again' : raison.partir;
  return (
    <ModalDialog title={raison.titre} taille="compacte" occupe={occupe} onClose={onRester}>
      <p>{raison.message}</p>
      {erreur !== null && (
        <p className="wizard-error" role="alert">
          Couldn't save the dive: {erreur}
        </p>
      )}
      <div className="wizard-actions">
        <button type="button" className="wizard-button" disabled={occupe} onClick={onRester}>
          {raison.rester}
        </button>
        {erreur !== null && (
          <button type="button" className="wizard-button wizard-button-danger" disabled={occupe} onClick={onPartirSansEnregistrer}>
            Leave without saving
          </button>
        )}
        <button type="button" className="wizard-button wizard-button-primary" disabled={occupe} onClick={onPartir}>
          {primary}
        </button>
      </div>
    </ModalDialog>
  );
}
