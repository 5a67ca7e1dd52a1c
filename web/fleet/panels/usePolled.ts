import { useEffect, useRef, useState } from 'react';

/**
 * A value read every `everyMs` while `active`; the component renders again only when the
 * value's key changes, so an idle link costs no commit.
 */
export function usePolled<T>(active: boolean, everyMs: number, read: () => T, keyOf: (value: T) => string = (v) => JSON.stringify(v)): T {
  const readRef = useRef(read);
  readRef.current = read;
  const [value, setValue] = useState(read);
  const keyRef = useRef(keyOf(value));
  const tick = () => {
    const next = readRef.current();
    const key = keyOf(next);
    if (key === keyRef.current) return;
    keyRef.current = key;
    setValue(() => next);
  };
  // What the component was just given (a new source, fleet or transport) is read at once.
  useEffect(() => {
    if (active) tick();
  });
  useEffect(() => {
    if (!active) return;
    const timer = setInterval(tick, everyMs);
    return () => clearInterval(timer);
    // keyOf is a pure function of the value; it is not meant to restart the poll.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [active, everyMs]);
  return value;
}
