import { useCallback, useRef, useState } from 'react';
import { afterClosing, pendingFileFor, routeDrop, type DropImporters, type DropTarget, type PendingDrop } from './dropRouting';

/** The one file dropped on the window, held for the wizard it was routed to. */
export function useDroppedFile(importers: DropImporters, ouvrir: (pour: DropTarget) => void) {
  const [pending, setPending] = useState<PendingDrop | null>(null);
  const live = useRef({ importers, ouvrir });
  live.current = { importers, ouvrir };
  // A ".txt" is read before it is routed: a drop made meanwhile wins.
  const latest = useRef(0);

  const deposer = useCallback(async (fichier: File) => {
    const ticket = ++latest.current;
    const pour = await routeDrop(fichier, live.current.importers);
    if (ticket !== latest.current) return;
    setPending({ fichier, pour });
    live.current.ouvrir(pour);
  }, []);

  const fermer = useCallback((pour: DropTarget) => setPending((current) => afterClosing(current, pour)), []);

  return { pending, deposer, fermer, fichierPour: (pour: DropTarget) => pendingFileFor(pending, pour) };
}
