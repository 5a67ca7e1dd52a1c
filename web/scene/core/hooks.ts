// Named hooks several parts of the scene listen to. Each `on` hands back its own
// unsubscribe, so a layer that goes takes its listeners with it.

type Listener = (...args: any[]) => any;

export type Unsubscribe = () => void;

export class Hooks<M extends { [K in keyof M]: Listener }> {
  readonly #listeners = new Map<keyof M, M[keyof M][]>();
  readonly #log: (line: string, error: unknown) => void;

  constructor(log: (line: string, error: unknown) => void = (line, error) => console.error(line, error)) {
    this.#log = log;
  }

  /** Listeners run in the order they were added. */
  on<K extends keyof M>(name: K, listener: M[K]): Unsubscribe {
    const list = this.#listeners.get(name) ?? [];
    list.push(listener);
    this.#listeners.set(name, list);
    return () => {
      const at = list.indexOf(listener);
      if (at >= 0) list.splice(at, 1);
    };
  }

  /** Tells every listener; one that throws is logged and the others still hear it. */
  emit<K extends keyof M>(name: K, ...args: Parameters<M[K]>): void {
    const list = this.#listeners.get(name);
    if (!list) return;
    for (const listener of [...list]) {
      try {
        listener(...args);
      } catch (error) {
        this.#log(`[Velmora3] A listener to "${String(name)}" failed -- the others still run.`, error);
      }
    }
  }

  /** The first listener's answer that is not null, else null (nobody knows). */
  ask<K extends keyof M>(name: K, ...args: Parameters<M[K]>): ReturnType<M[K]> | null {
    const list = this.#listeners.get(name);
    if (!list) return null;
    for (const listener of [...list]) {
      let answer: ReturnType<M[K]> | null | undefined;
      try {
        answer = listener(...args) as ReturnType<M[K]> | null | undefined;
      } catch (error) {
        this.#log(`[Velmora3] A listener to "${String(name)}" failed -- the others are asked.`, error);
        continue;
      }
      if (answer !== null && answer !== undefined) return answer;
    }
    return null;
  }
}
