import BetterSqlite3 from 'better-sqlite3';
import type { BindValue, QueryResult } from '../../shell/bridge';

// The host's SQL plug-in on real SQLite in Node, for unit tests: the same calls,
// "$N" bound by the number in its name, the same value types and reply shapes,
// foreign keys on, and a rejection carrying SQLite's own text as a string.
// Every statement run is recorded, so a test can count what a function sent.

export interface RecordedStatement {
  kind: 'execute' | 'select';
  query: string;
  values: readonly BindValue[];
}

type Sqlite = InstanceType<typeof BetterSqlite3>;
type Scalar = BetterSqlite3.Statement<[], unknown>;
type Bound = string | number | bigint | null;

function bindValue(value: BindValue): Bound {
  if (value === null || value === undefined) return null;
  if (typeof value === 'boolean') return value ? 1n : 0n;
  // The host reads an integer-valued JSON number as INTEGER; better-sqlite3 would bind it as REAL.
  if (typeof value === 'number') return Number.isSafeInteger(value) ? BigInt(value) : value;
  if (typeof value === 'string') return value;
  return JSON.stringify(value);
}

// Values keyed by the number each parameter names ($3 takes values[2]).
function bindings(query: string, values: readonly BindValue[]): Record<string, Bound> {
  const named: Record<string, Bound> = {};
  // Quoted text and identifiers may hold a "$" that is no parameter.
  const code = query.replace(/'(?:[^']|'')*'|"(?:[^"]|"")*"/g, '');
  for (const match of code.matchAll(/\$(\d+)/g)) {
    const number = Number(match[1]);
    if (number < 1 || number > values.length) {
      throw `Binding the values failed: $${number} has no value (${values.length} given)`;
    }
    named[match[1]] = bindValue(values[number - 1]);
  }
  return named;
}

function cell(value: unknown): unknown {
  if (Buffer.isBuffer(value)) return Array.from(value);
  if (typeof value === 'bigint') return Number(value);
  return value;
}

function reason(error: unknown): string {
  return typeof error === 'string' ? error : error instanceof Error ? error.message : String(error);
}

export class NodeDatabase {
  readonly path: string;
  readonly statements: RecordedStatement[] = [];
  private readonly db: Sqlite;
  private readonly totalChanges: Scalar;
  private readonly lastRowid: Scalar;
  private readonly changes: Scalar;

  constructor(file: string, path = 'sqlite:velmora3.db') {
    this.path = path;
    this.db = new BetterSqlite3(file);
    this.db.pragma('foreign_keys = ON');
    this.totalChanges = this.db.prepare<[], unknown>('SELECT total_changes()').pluck();
    this.lastRowid = this.db.prepare<[], unknown>('SELECT last_insert_rowid()').pluck();
    this.changes = this.db.prepare<[], unknown>('SELECT changes()').pluck();
  }

  async execute(query: string, values: readonly BindValue[] = []): Promise<QueryResult> {
    this.statements.push({ kind: 'execute', query, values });
    try {
      const before = Number(this.totalChanges.get());
      this.run(query, values);
      // A statement that changed nothing answers 0, whatever the previous one changed.
      const changed = Number(this.totalChanges.get()) !== before;
      const rowsAffected = changed ? this.changes.get() : 0;
      return { rowsAffected: Number(rowsAffected), lastInsertId: Number(this.lastRowid.get()) };
    } catch (error) {
      throw reason(error);
    }
  }

  async select<T>(query: string, values: readonly BindValue[] = []): Promise<T[]> {
    this.statements.push({ kind: 'select', query, values });
    try {
      const rows = this.run(query, values);
      return rows.map((row) => {
        const out: Record<string, unknown> = {};
        for (const [key, value] of Object.entries(row)) out[key] = cell(value);
        return out as T;
      });
    } catch (error) {
      throw reason(error);
    }
  }

  async close(): Promise<boolean> {
    this.db.close();
    return true;
  }

  // What a test inspects directly, outside the recorded calls.
  raw(): Sqlite {
    return this.db;
  }

  private run(query: string, values: readonly BindValue[]): Record<string, unknown>[] {
    const statement = this.db.prepare(query);
    const bound = bindings(query, values);
    const args = Object.keys(bound).length > 0 ? [bound] : [];
    if (statement.reader) return statement.all(...args) as Record<string, unknown>[];
    statement.run(...args);
    return [];
  }
}
