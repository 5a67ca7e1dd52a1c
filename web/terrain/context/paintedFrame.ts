export const PAINT_WAIT_MS = 120;

/** Resolves once a frame has been painted (an animation frame then a zero timer), or after 120 ms at most. */
export function nextPaintedFrame(): Promise<void> {
  return new Promise((resolve) => {
    let done = false;
    const finish = () => {
      if (done) return;
      done = true;
      clearTimeout(cap);
      resolve();
    };
    const cap = setTimeout(finish, PAINT_WAIT_MS);
    if (typeof requestAnimationFrame === 'function') requestAnimationFrame(() => setTimeout(finish, 0));
  });
}
