import { invoke } from './invoke';

// Selects asked for during one task leave together, after it: a screen that loads several
// kinds of record at once pays one bridge round trip instead of one each. They run on the host
// in the order they were asked, and each is answered or refused on its own, as it would be
// alone. A lone select goes as a plain select.

interface Waiting {
  query: string;
  values: readonly unknown[];
  resolve: (rows: never[]) => void;
  reject: (error: unknown) => void;
}

type BatchResult = { rows: unknown[] } | { error: string };

// By database name: two loads of one name share the host's connection, so they share this too.
const waiting = new Map<string, Waiting[]>();
let scheduled = false;

export function batchedSelect<T>(db: string, query: string, values: readonly unknown[]): Promise<T[]> {
  return new Promise<T[]>((resolve, reject) => {
    const list = waiting.get(db) ?? [];
    if (list.length === 0) waiting.set(db, list);
    list.push({ query, values, resolve: resolve as (rows: never[]) => void, reject });
    if (!scheduled) {
      scheduled = true;
      afterThisTask(sendWaitingSelects);
    }
  });
}

/** Sends what waits now. Every other statement calls this first, so nothing overtakes a select asked before it. */
export function sendWaitingSelects(): void {
  scheduled = false;
  const all = [...waiting];
  waiting.clear();
  for (const [db, batch] of all) send(db, batch);
}

function send(db: string, batch: Waiting[]): void {
  if (batch.length === 1) {
    const [only] = batch;
    invoke<never[]>('plugin:sql|select', { db, query: only.query, values: only.values }).then(only.resolve, only.reject);
    return;
  }
  const statements = batch.map(({ query, values }) => ({ query, values }));
  invoke<BatchResult[]>('plugin:sql|select_batch', { db, statements }).then(
    (results) =>
      batch.forEach((call, index) => {
        const result = results[index];
        if (result === undefined) call.reject('Running the statement failed: the host sent no result for it');
        else if ('error' in result) call.reject(result.error);
        else call.resolve(result.rows as never[]);
      }),
    (error: unknown) => batch.forEach((call) => call.reject(error)),
  );
}

// A message to ourselves runs right after the current task and its promise jobs, without the
// clamp nested timers get.
const queued: (() => void)[] = [];
let port: MessagePort | undefined;

function afterThisTask(run: () => void): void {
  if (typeof MessageChannel === 'undefined') {
    setTimeout(run, 0);
    return;
  }
  if (!port) {
    const channel = new MessageChannel();
    channel.port1.onmessage = () => queued.splice(0).forEach((next) => next());
    // Under Node a listening port would keep the process alive.
    (channel.port1 as { unref?: () => void }).unref?.();
    port = channel.port2;
  }
  queued.push(run);
  if (queued.length === 1) port.postMessage(null);
}
