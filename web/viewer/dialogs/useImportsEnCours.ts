import { useCallback, useRef, useState } from 'react';

export interface ImportsEnCours {
  /** How many imports are being saved, for the screen. */
  enCours: number;
  /** Counts the promise until it settles, and hands it back unchanged. */
  compter<T>(promise: Promise<T>): Promise<T>;
  /** For the leave guard, which reads it between renders. */
  importEnCours(): boolean;
}

/** The imports being saved: the one count the leave guard reads. */
export function useImportsEnCours(): ImportsEnCours {
  const counted = useRef(0);
  const [enCours, setEnCours] = useState(0);
  const compter = useCallback(<T>(promise: Promise<T>): Promise<T> => {
    counted.current += 1;
    setEnCours(counted.current);
    return promise.finally(() => {
      counted.current -= 1;
      setEnCours(counted.current);
    });
  }, []);
  const importEnCours = useCallback(() => counted.current > 0, []);
  return { enCours, compter, importEnCours };
}
