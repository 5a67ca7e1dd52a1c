import { useCallback, useEffect, useLayoutEffect, useRef } from 'react';

/** Writes what a delayed writer holds now; resolves once it is stored. */
export type Flush = () => Promise<void>;

export interface EcrituresEnAttente {
  /** Adds a writer; the answer takes it out again. */
  inscrire(flush: Flush): () => void;
  /** Writes every writer's pending changes; one that fails does not stop the others. */
  savePending(): Promise<void>;
}

/** Every delayed write of the window, written when the page is hidden, when the viewer goes and before a close. */
export function useEcrituresEnAttente(): EcrituresEnAttente {
  const writers = useRef(new Set<Flush>());

  const inscrire = useCallback((flush: Flush) => {
    writers.current.add(flush);
    return () => void writers.current.delete(flush);
  }, []);

  // Each writer logs its own failure: here it only must not stop the next one.
  const savePending = useCallback(
    () =>
      Promise.allSettled([...writers.current].map((flush) => Promise.resolve().then(flush))).then(() => undefined),
    [],
  );

  useEffect(() => {
    const onHide = () => void savePending();
    window.addEventListener('pagehide', onHide);
    return () => window.removeEventListener('pagehide', onHide);
  }, [savePending]);

  // A layout cleanup runs before the writers' own effects take them out on unmount.
  useLayoutEffect(() => () => void savePending(), [savePending]);

  return { inscrire, savePending };
}
