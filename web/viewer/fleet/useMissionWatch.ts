import { useCallback, useMemo, useState } from 'react';

export interface MissionWatchState {
  /** The user wants the strip (page state only: every window opens with it). */
  voulue: boolean;
  /** The strip has a vehicle to watch. */
  presente: boolean;
  montree: boolean;
  setVoulue: (on: boolean) => void;
  basculer: () => void;
  onPresence: (present: boolean) => void;
}

/** Shown = wanted and present; the strip itself reports whether it has anything to show. */
export function useMissionWatch(): MissionWatchState {
  const [voulue, setVoulue] = useState(true);
  const [presente, setPresente] = useState(false);
  const basculer = useCallback(() => setVoulue((on) => !on), []);
  return useMemo(
    () => ({ voulue, presente, montree: voulue && presente, setVoulue, basculer, onPresence: setPresente }),
    [voulue, presente, basculer],
  );
}
