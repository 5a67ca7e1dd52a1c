import { useEffect, useState } from 'react';
import { formatElapsed } from './recordingBadge';

export const ELAPSED_TICK_MS = 1000;

export function ElapsedTime({ depuisMs }: { depuisMs: number }) {
  const [now, setNow] = useState(() => Date.now());
  useEffect(() => {
    // A new start counts from the present, not from a stale tick.
    setNow(Date.now());
    const timer = setInterval(() => setNow(Date.now()), ELAPSED_TICK_MS);
    return () => clearInterval(timer);
  }, [depuisMs]);
  return (
    <span className="titlebar-rec-temps" aria-live="off">
      {formatElapsed(now - depuisMs)}
    </span>
  );
}
