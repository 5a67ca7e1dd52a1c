import type { BindValue, QueryResult } from '../../shell/bridge';

// What the project data needs of a connection: the page's `Database` wrapper has
// exactly this shape, and so has the Node adapter the unit tests run on.
export interface SqlDatabase {
  execute(query: string, values?: readonly BindValue[]): Promise<QueryResult>;
  select<T>(query: string, values?: readonly BindValue[]): Promise<T[]>;
}
