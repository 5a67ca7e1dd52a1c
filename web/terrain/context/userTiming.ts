// The named steps of a context load, as user-timing measures when the page has them.
export const CONTEXT_MEASURES = {
  cache: 'contexte · cache',
  download: 'contexte · telechargement',
  fuse: 'contexte · fondu',
  mesh: 'contexte · maillage',
  scene: 'contexte · scene',
} as const;

const canMeasure = () => typeof performance !== 'undefined' && typeof performance.measure === 'function';

function record(name: string, start: number): void {
  try {
    performance.measure(name, { start, end: performance.now() });
  } catch {
    // a page without measure options still runs the step
  }
}

export function timedStep<T>(name: string, run: () => T): T {
  if (!canMeasure()) return run();
  const start = performance.now();
  try {
    return run();
  } finally {
    record(name, start);
  }
}

export async function timedTask<T>(name: string, run: () => Promise<T>): Promise<T> {
  if (!canMeasure()) return run();
  const start = performance.now();
  try {
    return await run();
  } finally {
    record(name, start);
  }
}
