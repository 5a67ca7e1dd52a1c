import type { BindValue, QueryResult } from '../../shell/bridge';
import type { SqlDatabase } from './sqlDatabase';

/** A connection on which a run of statements can be made all-or-nothing. */
export interface TransactionalDatabase extends SqlDatabase {
  /**
   * Runs the work between BEGIN and COMMIT (ROLLBACK when it throws). The connection is
   * shared by the whole page, so every other call waits until the transaction ends:
   * a statement slipped in between would land inside it.
   */
  transaction<T>(work: (db: SqlDatabase) => Promise<T>): Promise<T>;
}

export function withExclusiveTransactions(db: SqlDatabase): TransactionalDatabase {
  let gate: Promise<unknown> = Promise.resolve();
  const outside = async <T>(call: () => Promise<T>): Promise<T> => {
    await gate;
    return call();
  };
  return {
    execute: (query: string, values?: readonly BindValue[]): Promise<QueryResult> => outside(() => db.execute(query, values)),
    select: <T>(query: string, values?: readonly BindValue[]): Promise<T[]> => outside(() => db.select<T>(query, values)),
    transaction<T>(work: (inner: SqlDatabase) => Promise<T>): Promise<T> {
      const run = gate.then(async () => {
        await db.execute('BEGIN');
        try {
          const value = await work(db);
          await db.execute('COMMIT');
          return value;
        } catch (error) {
          await db.execute('ROLLBACK').catch(() => undefined);
          throw error;
        }
      });
      gate = run.catch(() => undefined);
      return run;
    },
  };
}
