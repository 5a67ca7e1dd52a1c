import { type ReactNode } from 'react';
import { ModalDialog } from './ModalDialog';

export interface ConfirmDialogProps {
  title: string;
  message: ReactNode;
  confirmLabel?: string;
  danger?: boolean;
  onConfirm: () => void;
  onCancel: () => void;
}

/** A compact yes/no question. Cancel is the body's first control, so it has the focus and Enter never confirms. */
export function ConfirmDialog({
  title,
  message,
  confirmLabel = 'Delete',
  danger = true,
  onConfirm,
  onCancel,
}: ConfirmDialogProps) {
  return (
    <ModalDialog title={title} onClose={onCancel} taille="compacte">
      <p className="confirm-message">{message}</p>
      <div className="wizard-actions">
        <button type="button" className="wizard-button" onClick={onCancel} autoFocus={danger}>
          Cancel
        </button>
        <button
          type="button"
          className={danger ? 'wizard-button wizard-button-danger-plein' : 'wizard-button wizard-button-primary'}
          onClick={onConfirm}
        >
          {confirmLabel}
        </button>
      </div>
    </ModalDialog>
  );
}
