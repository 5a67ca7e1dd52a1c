import { useEffect, useRef, useState } from 'react';

/** read() now, read again every animation frame while active; re-renders only when it changes. */
export function useAnimatedValue<T extends string | number | boolean | null>(read: () => T, active: boolean): T {
  const readRef = useRef(read);
  readRef.current = read;
  const value = read();
  const [, setSeen] = useState(value);
  useEffect(() => {
    if (!active) return;
    let frame = requestAnimationFrame(function tick() {
      setSeen(readRef.current());
      frame = requestAnimationFrame(tick);
    });
    return () => cancelAnimationFrame(frame);
  }, [active]);
  return value;
}
