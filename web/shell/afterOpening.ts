import { whenIdle } from './whenIdle';

// Work a screen leaves behind when a project opens (the home globe's teardown) waits until the
// project's first frame is on screen, so it cannot hold that frame back. An opening that never
// says so still lets it run.
const LONGEST_WAIT_MS = 20_000;
// A scene drawing every frame may leave no idle moment.
const IDLE_TIMEOUT_MS = 1000;

const pending = new Set<() => void>();
let cap: ReturnType<typeof setTimeout> | undefined;

/** Runs `work` once the opening project is shown (in an idle moment), or after a long wait. */
export function afterOpening(work: () => void): void {
  pending.add(work);
  if (cap === undefined) cap = setTimeout(runPending, LONGEST_WAIT_MS);
}

/** The opening project is on screen, or will never be: the put-off work may run. */
export function openingShown(): void {
  if (pending.size === 0) return;
  const works = [...pending];
  pending.clear();
  clearTimeout(cap);
  cap = undefined;
  whenIdle(() => {
    for (const work of works) runSafely(work);
  }, IDLE_TIMEOUT_MS);
}

function runPending() {
  cap = undefined;
  const works = [...pending];
  pending.clear();
  for (const work of works) runSafely(work);
}

function runSafely(work: () => void) {
  try {
    work();
  } catch (error) {
    console.error('Put-off work failed:', error);
  }
}
