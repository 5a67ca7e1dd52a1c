import { useCallback, useEffect, useRef, useState } from 'react';

export const NOTICE_MS = 3200;

export interface Notice {
  texte: string;
  /** Grows with every notice, so the same text is announced again. */
  n: number;
}

/** The viewer's short notice: a newer one replaces it and restarts the delay. */
export function useNotice(): [Notice | null, (texte: string) => void] {
  const [notice, setNotice] = useState<Notice | null>(null);
  const count = useRef(0);
  const timer = useRef<ReturnType<typeof setTimeout> | undefined>(undefined);
  const show = useCallback((texte: string) => {
    count.current += 1;
    setNotice({ texte, n: count.current });
    clearTimeout(timer.current);
    timer.current = setTimeout(() => setNotice(null), NOTICE_MS);
  }, []);
  useEffect(() => () => clearTimeout(timer.current), []);
  return [notice, show];
}
