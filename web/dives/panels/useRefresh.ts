import { useEffect, useReducer } from 'react';
import type { DiveVideoHold } from '../recording/diveVideoHold';

export const PANEL_REFRESH_MS = 500;

/** Re-renders on a timer and on each change of the hold: the recorders keep no React state. */
export function useRefresh(hold: DiveVideoHold | null, active = true): () => void {
  const [, refresh] = useReducer((n: number) => n + 1, 0);
  useEffect(() => {
    // A closed panel is not redrawn; it reads the runtimes afresh when it opens.
    refresh();
    const timer = active ? setInterval(refresh, PANEL_REFRESH_MS) : null;
    const unsubscribe = hold?.subscribe(refresh);
    return () => {
      if (timer !== null) clearInterval(timer);
      unsubscribe?.();
    };
  }, [hold, active]);
  return refresh;
}
