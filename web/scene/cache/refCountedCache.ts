// Shared baked textures: held values are counted, released ones linger a while
// so a label that comes back next frame needs no new bake.

export interface Disposable {
  dispose(): void;
}

export const DEFAULT_RELEASED_CAPACITY = 48;

export class RefCountedCache<V extends Disposable> {
  readonly #held = new Map<string, { value: V; count: number }>();
  // Insertion order is release order: the first entry is the oldest.
  readonly #released = new Map<string, V>();
  readonly #capacity: number;

  constructor(capacity = DEFAULT_RELEASED_CAPACITY) {
    this.#capacity = Math.max(0, capacity);
  }

  /** The value under key, counted once more; made only when neither held nor released. */
  prendre(key: string, make: () => V): V {
    const held = this.#held.get(key);
    if (held) {
      held.count += 1;
      return held.value;
    }
    const kept = this.#released.get(key);
    const value = kept ?? make();
    this.#released.delete(key);
    this.#held.set(key, { value, count: 1 });
    return value;
  }

  /** One use fewer; the last one moves the value to the released set. */
  rendre(key: string): void {
    const held = this.#held.get(key);
    if (!held) return;
    held.count -= 1;
    if (held.count > 0) return;
    this.#held.delete(key);
    this.#released.set(key, held.value);
    while (this.#released.size > this.#capacity) {
      const [oldest, value] = this.#released.entries().next().value as [string, V];
      this.#released.delete(oldest);
      value.dispose();
    }
  }

  /** Disposes every released value. */
  purger(): void {
    for (const value of this.#released.values()) value.dispose();
    this.#released.clear();
  }

  /** Disposes everything, held or released. */
  vider(): void {
    this.purger();
    for (const { value } of this.#held.values()) value.dispose();
    this.#held.clear();
  }

  get heldCount(): number {
    return this.#held.size;
  }

  get releasedCount(): number {
    return this.#released.size;
  }
}
