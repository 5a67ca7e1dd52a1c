import './controller.css';
import { useState } from 'react';
import { ModalDialog } from '../../shell';
import type { FolderDeletionTexts } from './texts';

export interface DeleteFolderDialogProps {
  texts: FolderDeletionTexts;
  /** true: with the items it can delete; false: the folder alone. */
  onDelete: (withItems: boolean) => void;
  onCancel: () => void;
}

/** Deleting a folder that holds items: they go back to their families, or go too when ticked. */
export function DeleteFolderDialog({ texts, onDelete, onCancel }: DeleteFolderDialogProps) {
  const [also, setAlso] = useState(false);
  const ticked = also && texts.caseACocher !== null;
  return (
    <ModalDialog title={texts.titre} onClose={onCancel} taille="compacte">
      <p className="confirm-message">{texts.texte}</p>
      {texts.caseACocher !== null && (
        <label className="site-delete-folder-also">
          <input type="checkbox" checked={also} onChange={(event) => setAlso(event.target.checked)} />
          <span>{texts.caseACocher}</span>
        </label>
      )}
      <p className="confirm-message site-delete-folder-warning" aria-live="polite">
        {ticked ? texts.avertissement : ''}
      </p>
      <div className="wizard-actions">
        <button type="button" className="wizard-button" onClick={onCancel} autoFocus>
          Cancel
        </button>
        <button type="button" className="wizard-button wizard-button-danger-plein" onClick={() => onDelete(ticked)}>
          {ticked ? texts.boutonAvec : texts.bouton}
        </button>
      </div>
    </ModalDialog>
  );
}
