// A stand-in for the bridge module under web/video's tests: invoke answers from a table, and an
// event bus keeps every call, emit, listen and unlisten in one ordered log.

export type BusEntry =
  | { op: 'invoke'; cmd: string; args?: Record<string, unknown> }
  | { op: 'emit'; event: string; payload?: unknown }
  | { op: 'listen'; event: string }
  | { op: 'unlisten'; event: string };

type Answer = unknown | ((args?: Record<string, unknown>) => unknown);

export interface FakeVideoBridge {
  log: BusEntry[];
  /** A command's reply, or a function of its arguments; an Error (or a thrown one) rejects. */
  answers: Map<string, Answer>;
  /** Delivers an event as the host would, from any window. */
  send(event: string, payload?: unknown): void;
  /** The handlers still listening to `event`. */
  listening(event: string): number;
  reset(): void;
}

const handlers = new Map<string, Set<(message: { event: string; payload: unknown }) => void>>();

export const fakeVideoBridge: FakeVideoBridge = {
  log: [],
  answers: new Map(),
  send(event, payload) {
    for (const handler of Array.from(handlers.get(event) ?? [])) handler({ event, payload });
  },
  listening: (event) => handlers.get(event)?.size ?? 0,
  reset() {
    this.log = [];
    this.answers = new Map();
    handlers.clear();
  },
};

async function invoke(cmd: string, args?: Record<string, unknown>): Promise<unknown> {
  fakeVideoBridge.log.push(args === undefined ? { op: 'invoke', cmd } : { op: 'invoke', cmd, args });
  await Promise.resolve();
  const answer = fakeVideoBridge.answers.get(cmd);
  const value = typeof answer === 'function' ? (answer as (a?: Record<string, unknown>) => unknown)(args) : answer;
  if (value instanceof Error) throw value;
  return value ?? null;
}

async function listen(event: string, handler: (message: { event: string; payload: unknown }) => void) {
  fakeVideoBridge.log.push({ op: 'listen', event });
  let set = handlers.get(event);
  if (!set) handlers.set(event, (set = new Set()));
  const own = (message: { event: string; payload: unknown }) => handler(message);
  set.add(own);
  return () => {
    if (set.delete(own)) fakeVideoBridge.log.push({ op: 'unlisten', event });
  };
}

async function emit(event: string, payload?: unknown): Promise<void> {
  fakeVideoBridge.log.push(payload === undefined ? { op: 'emit', event } : { op: 'emit', event, payload });
  await Promise.resolve();
}

/** What `vi.mock('../shell/bridge', ...)` hands the code under test. */
export const fakeBridgeModule = {
  invoke,
  listen,
  emit,
  getAllWindowLabels: () => invoke('plugin:window|get_all_windows') as Promise<string[]>,
  path: {
    tempDir: () => invoke('plugin:path|resolve_directory', { directory: 'Temp' }) as Promise<string>,
    join: (...paths: string[]) => invoke('plugin:path|join', { paths }) as Promise<string>,
  },
};
