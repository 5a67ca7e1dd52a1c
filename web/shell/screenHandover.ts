// What a closing screen leaves for the next one to run once that one is ready for it.
// Losing a drawing context waits for the GPU process to finish what it was given; at the press
// that wait delays the next screen, and while its workers run it holds their messages.
const LATEST_MS = 10_000;

const left = new Map<() => void, ReturnType<typeof setTimeout>>();

/** Runs `work` when the next screen says it has started, or after a few seconds at the latest. */
export function leaveForNextScreen(work: () => void): void {
  const run = () => {
    if (!left.delete(run)) return;
    work();
  };
  left.set(run, setTimeout(run, LATEST_MS));
}

/** The next screen is ready: what the last one left runs now. */
export function nextScreenStarted(): void {
  for (const [run, timer] of [...left]) {
    clearTimeout(timer);
    run();
  }
}
