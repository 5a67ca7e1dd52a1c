import { useCallback, useRef, useState, type ReactNode } from 'react';
import { ConfirmDialog } from '../../shell';
import { useNotice, type Notice } from '../useNotice';

export interface PendingConfirmation {
  titre: string;
  message: string;
  libelle: string;
  faire: () => void;
}

export type Confirm = (titre: string, message: string, libelle: string, faire: () => void) => void;

export interface Confirmation {
  /** Asks a danger question; one asked while another waits replaces it. */
  confirm: Confirm;
  /** Shows one of the viewer's own notices. */
  afficher: (texte: string) => void;
  /** A controller's announcement: shown as a notice and counted, so a reader tells a new one from an old one. */
  annoncer: (texte: string) => void;
  annonces: () => number;
  /** Every notice shown so far, announced or not, so a reader tells whether its own is still the last. */
  notices: () => number;
  notice: Notice | null;
  /** Rendered after the viewer's body. */
  dialogue: ReactNode;
}

/** The viewer's one confirmation and its notices. */
export function useConfirmation(): Confirmation {
  const [pending, setPending] = useState<PendingConfirmation | null>(null);
  const [notice, showNotice] = useNotice();
  const count = useRef(0);
  const shown = useRef(0);
  const afficher = useCallback(
    (texte: string) => {
      shown.current += 1;
      showNotice(texte);
    },
    [showNotice],
  );

  const confirm = useCallback<Confirm>((titre, message, libelle, faire) => setPending({ titre, message, libelle, faire }), []);
  const annoncer = useCallback(
    (texte: string) => {
      count.current += 1;
      afficher(texte);
    },
    [afficher],
  );
  const annonces = useCallback(() => count.current, []);
  const notices = useCallback(() => shown.current, []);

  const dialogue = pending && (
    <ConfirmDialog
      title={pending.titre}
      message={pending.message}
      confirmLabel={pending.libelle}
      danger
      onConfirm={() => {
        setPending(null);
        pending.faire();
      }}
      onCancel={() => setPending(null)}
    />
  );

  return { confirm, afficher, annoncer, annonces, notices, notice, dialogue };
}
