export interface DebouncedWriter<V> {
  /** (Re)starts the key's timer with this value. */
  planifier(key: string, value: V): void;
  /** Writes the key's pending value now. */
  ecrire(key: string): Promise<void>;
  /** Drops the key's pending value. */
  oublier(key: string): void;
  /** Writes every pending value; resolves once every write, pending or already running, has settled. */
  vider(): Promise<void>;
  enAttente(): number;
}

/**
 * One pending write per key, run `delayMs` after its last change. The write gets the key as well,
 * so it can take what the caller holds at that moment. ecrire() passes a failure on; vider() settles
 * whatever the writes did, so the write itself reports its failures.
 */
export function createDebouncedWriter<V>(write: (value: V, key: string) => Promise<void>, delayMs = 400): DebouncedWriter<V> {
  const pending = new Map<string, { value: V; timer: ReturnType<typeof setTimeout> }>();
  const running = new Set<Promise<void>>();

  const ecrire = (key: string): Promise<void> => {
    const entry = pending.get(key);
    if (!entry) return Promise.resolve();
    clearTimeout(entry.timer);
    pending.delete(key);
    const run = Promise.resolve().then(() => write(entry.value, key));
    const settled: Promise<void> = run.then(
      () => undefined,
      () => undefined,
    );
    running.add(settled);
    void settled.then(() => running.delete(settled));
    return run;
  };

  return {
    planifier(key, value) {
      const earlier = pending.get(key);
      if (earlier) clearTimeout(earlier.timer);
      pending.set(key, { value, timer: setTimeout(() => void ecrire(key), delayMs) });
    },
    ecrire,
    oublier(key) {
      const entry = pending.get(key);
      if (entry) clearTimeout(entry.timer);
      pending.delete(key);
    },
    async vider() {
      for (const key of [...pending.keys()]) ecrire(key).catch(() => undefined);
      await Promise.all([...running]);
    },
    enAttente: () => pending.size,
  };
}
