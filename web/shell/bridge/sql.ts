import { invoke } from './invoke';
import { batchedSelect, sendWaitingSelects } from './selectBatches';

// The host's SQLite databases, each a file in the application's configuration
// folder named "sqlite:<file>". "$N" in a query takes values[N - 1].

export interface QueryResult {
  rowsAffected: number;
  lastInsertId: number;
}

export type BindValue = string | number | boolean | null | readonly unknown[] | Record<string, unknown>;

export class Database {
  readonly path: string;

  private constructor(path: string) {
    this.path = path;
  }

  // Opens the file, creating it when missing. Loading the same name again
  // shares the host's one connection, so a transaction begun on it holds.
  static async load(path: string): Promise<Database> {
    return new Database(await invoke<string>('plugin:sql|load', { db: path }));
  }

  async execute(query: string, values: readonly BindValue[] = []): Promise<QueryResult> {
    sendWaitingSelects();
    const [rowsAffected, lastInsertId] = await invoke<[number, number]>('plugin:sql|execute', {
      db: this.path,
      query,
      values,
    });
    return { rowsAffected, lastInsertId };
  }

  // Selects asked for in the same task share one round trip (see selectBatches).
  async select<T>(query: string, values: readonly BindValue[] = []): Promise<T[]> {
    return batchedSelect<T>(this.path, query, values);
  }

  // Answers once the statements sent before it have run and the file is closed.
  async close(): Promise<boolean> {
    sendWaitingSelects();
    return invoke<boolean>('plugin:sql|close', { db: this.path });
  }
}
