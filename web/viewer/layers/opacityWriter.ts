/** Writes each layer's opacity once it has stopped moving; flush writes what waits at once. */
export interface OpacityWriter {
  schedule(id: string, opacity: number): void;
  /** Forgets a layer's waiting write (the layer is gone). */
  cancel(id: string): void;
  flush(): Promise<void>;
  dispose(): void;
}

export const OPACITY_SAVE_DELAY_MS = 300;

export function createOpacityWriter(
  write: (id: string, opacity: number) => Promise<void>,
  onFailure: (error: unknown, first: boolean) => void,
  delayMs = OPACITY_SAVE_DELAY_MS,
): OpacityWriter {
  const waiting = new Map<string, { opacity: number; timer: ReturnType<typeof setTimeout> }>();
  // One notice per run of failures: a slider dragged against a locked database must not flood the screen.
  let failing = false;

  const writeNow = async (id: string) => {
    const entry = waiting.get(id);
    if (!entry) return;
    clearTimeout(entry.timer);
    waiting.delete(id);
    try {
      await write(id, entry.opacity);
      failing = false;
    } catch (error) {
      const first = !failing;
      failing = true;
      onFailure(error, first);
    }
  };

  return {
    schedule(id, opacity) {
      const before = waiting.get(id);
      if (before) clearTimeout(before.timer);
      waiting.set(id, { opacity, timer: setTimeout(() => void writeNow(id), delayMs) });
    },
    cancel(id) {
      const entry = waiting.get(id);
      if (entry) clearTimeout(entry.timer);
      waiting.delete(id);
    },
    flush: () => Promise.all([...waiting.keys()].map(writeNow)).then(() => undefined),
    dispose() {
      for (const entry of waiting.values()) clearTimeout(entry.timer);
      waiting.clear();
    },
  };
}
