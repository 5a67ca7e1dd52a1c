import type { BindValue } from '../../shell/bridge';
import type { SqlDatabase } from '../db/sqlDatabase';

// Shared pieces of the repositories' statements. Column names always come from
// the fixed lists of the repository files, never from a caller's keys.

export type Row = Record<string, BindValue | undefined>;

// "$first, $first+1, …" for a list of `count` values.
export function placeholders(count: number, first = 1): string {
  return Array.from({ length: count }, (_, i) => `$${first + i}`).join(', ');
}

export function nowIso(): string {
  return new Date().toISOString();
}

export function newId(): string {
  return crypto.randomUUID();
}

export function chunks<T>(items: readonly T[], size: number): T[][] {
  const out: T[][] = [];
  for (let start = 0; start < items.length; start += size) out.push(items.slice(start, start + size));
  return out;
}

export function bit(flag: boolean): number {
  return flag ? 1 : 0;
}

export async function selectOne<T>(db: SqlDatabase, query: string, values: readonly BindValue[]): Promise<T | null> {
  const rows = await db.select<T>(query, values);
  return rows[0] ?? null;
}

export async function selectCount(db: SqlDatabase, query: string, values: readonly BindValue[]): Promise<number> {
  const rows = await db.select<{ n: number }>(query, values);
  return rows[0]?.n ?? 0;
}

// INSERT of the listed columns; a column missing from `row` is written NULL.
export function insertStatement(table: string, columns: readonly string[]): string {
  return `INSERT INTO ${table} (${columns.join(', ')}) VALUES (${placeholders(columns.length)})`;
}

export function rowValues(columns: readonly string[], row: Row): BindValue[] {
  return columns.map((column) => row[column] ?? null);
}

export async function insertAndReadBack<T>(
  db: SqlDatabase,
  table: string,
  columns: readonly string[],
  row: Row,
  failure: string,
): Promise<T> {
  // Sent together: the connection runs its statements in the order they were sent (row values
  // are JSON, never byte arrays posted apart), so the read-back sees the insert without waiting a
  // round trip for it. The insert's failure is the one reported.
  const [inserted, readBack] = await Promise.allSettled([
    db.execute(insertStatement(table, columns), rowValues(columns, row)),
    selectOne<T>(db, `SELECT * FROM ${table} WHERE id = $1`, [row.id ?? null]),
  ]);
  if (inserted.status === 'rejected') throw inserted.reason;
  if (readBack.status === 'rejected') throw readBack.reason;
  if (readBack.value === null) throw new Error(failure);
  return readBack.value;
}
