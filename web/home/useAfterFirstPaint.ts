import { useEffect, useState } from 'react';

// A hidden or not yet mapped window may get no frames for a long while; the work must start anyway.
const NO_FRAME_FALLBACK_MS = 500;

/** False until the screen's first frame has been painted: heavy work started then cannot hold it back. */
export function useAfterFirstPaint(): boolean {
  const [painted, setPainted] = useState(false);
  useEffect(() => {
    let timer: ReturnType<typeof setTimeout> | undefined;
    // A task queued from the frame's callback runs once that frame is on screen.
    const frame = requestAnimationFrame(() => {
      clearTimeout(fallback);
      timer = setTimeout(() => setPainted(true), 0);
    });
    const fallback = setTimeout(() => {
      cancelAnimationFrame(frame);
      setPainted(true);
    }, NO_FRAME_FALLBACK_MS);
    return () => {
      cancelAnimationFrame(frame);
      clearTimeout(fallback);
      clearTimeout(timer);
    };
  }, []);
  return painted;
}
