import { invoke } from './invoke';

// Selects asked for together leave together: a screen that loads several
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
let asked = 0;

export function batchedSelect<T>(db: string, query: string, values: readonly unknown[]): Promise<T[]> {
  return new Promise<T[]>((resolve, reject) => {
    const list = waiting.get(db) ?? [];
    if (list.length === 0) waiting.set(db, list);
    list.push({ query, values, resolve: resolve as (rows: never[]) => void, reject });
    asked += 1;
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

// Loads started together reach their select a few awaits in, all within one task: the selects
// go once a few rounds of promise jobs have passed with none asked, before any other task runs.
const QUIET_ROUNDS = 3;

function afterThisTask(run: () => void): void {
  let seen = asked;
  let quiet = 0;
  const check = () => {
    if (asked !== seen) {
      seen = asked;
      quiet = 0;
    } else if (++quiet >= QUIET_ROUNDS) {
      run();
      return;
    }
    queueMicrotask(check);
  };
  queueMicrotask(check);
}
