import { beforeEach, describe, expect, it } from 'vitest';
import { Database } from './sql';
import { useFakeHost } from './testing/fakeHost';

// The host answers each call the way the native plug-in does.
const host = useFakeHost();

const hostAnswers: Record<string, unknown> = {
  'plugin:sql|load': 'sqlite:velmora3.db',
  'plugin:sql|execute': [1, 42],
  'plugin:sql|select': [{ id: 1, name: 'Reef', depth: 12.5 }],
  'plugin:sql|close': true,
};

describe('Database', () => {
  beforeEach(() => {
    host.answer = (cmd) => ({ ok: true, value: hostAnswers[cmd] });
  });

  it('loads by name and keeps the name the host answered', async () => {
    const db = await Database.load('sqlite:velmora3.db');
    expect(host.calls).toEqual([{ cmd: 'plugin:sql|load', args: { db: 'sqlite:velmora3.db' } }]);
    expect(db.path).toBe('sqlite:velmora3.db');
  });

  it.each([
    {
      name: 'execute answers an object made of the host pair',
      call: (db: Database) => db.execute('UPDATE poi SET name = $2 WHERE id = $1', [7, 'Arch']),
      sent: { cmd: 'plugin:sql|execute', args: { query: 'UPDATE poi SET name = $2 WHERE id = $1', values: [7, 'Arch'] } },
      result: { rowsAffected: 1, lastInsertId: 42 },
    },
    {
      name: 'execute without values sends an empty list',
      call: (db: Database) => db.execute('BEGIN'),
      sent: { cmd: 'plugin:sql|execute', args: { query: 'BEGIN', values: [] } },
      result: { rowsAffected: 1, lastInsertId: 42 },
    },
    {
      name: 'select answers the rows as the host sent them',
      call: (db: Database) => db.select<{ id: number }>('SELECT * FROM poi WHERE depth > $1', [10]),
      sent: { cmd: 'plugin:sql|select', args: { query: 'SELECT * FROM poi WHERE depth > $1', values: [10] } },
      result: [{ id: 1, name: 'Reef', depth: 12.5 }],
    },
    {
      name: 'close names its database',
      call: (db: Database) => db.close(),
      sent: { cmd: 'plugin:sql|close', args: {} },
      result: true,
    },
  ])('$name', async ({ call, sent, result }) => {
    const db = await Database.load('sqlite:velmora3.db');
    host.calls = [];
    await expect(call(db)).resolves.toEqual(result);
    expect(host.calls).toEqual([{ cmd: sent.cmd, args: { db: 'sqlite:velmora3.db', ...sent.args } }]);
  });

  it('rejects with the database text unchanged', async () => {
    const db = await Database.load('sqlite:velmora3.db');
    host.answer = () => ({ ok: false, error: 'FOREIGN KEY constraint failed' });
    await expect(db.execute('INSERT INTO trace (project_id) VALUES ($1)', [9])).rejects.toBe(
      'FOREIGN KEY constraint failed',
    );
  });
});

describe('selects asked together', () => {
  // The host's batch: each statement's rows, or its error when its query names a missing table.
  const tables: Record<string, unknown> = {
    'SELECT id FROM pois': { table: [['id'], [[1], [2]]] },
    'SELECT id FROM traces': { table: [['id'], [[7]]] },
    'SELECT id FROM missing': { error: 'no such table: missing' },
    'SELECT id FROM empty': { table: [] },
  };
  beforeEach(() => {
    host.answer = (cmd, args) => {
      if (cmd === 'plugin:sql|select_batch') {
        const statements = args.statements as { query: string }[];
        return { ok: true, tables: statements.map(({ query }) => tables[query]) };
      }
      return { ok: true, value: hostAnswers[cmd] };
    };
  });

  it('leave in one call, in the order asked, each settling on its own', async () => {
    const db = await Database.load('sqlite:velmora3.db');
    host.calls = [];
    const results = await Promise.allSettled([
      db.select('SELECT id FROM pois'),
      db.select('SELECT id FROM missing'),
      db.select('SELECT id FROM traces', ['p1']),
      db.select('SELECT id FROM empty'),
    ]);
    expect(results).toEqual([
      { status: 'fulfilled', value: [{ id: 1 }, { id: 2 }] },
      { status: 'rejected', reason: 'no such table: missing' },
      { status: 'fulfilled', value: [{ id: 7 }] },
      { status: 'fulfilled', value: [] },
    ]);
    expect(host.calls).toEqual([
      {
        cmd: 'plugin:sql|select_batch',
        args: {
          db: 'sqlite:velmora3.db',
          statements: [
            { query: 'SELECT id FROM pois', values: [] },
            { query: 'SELECT id FROM missing', values: [] },
            { query: 'SELECT id FROM traces', values: ['p1'] },
            { query: 'SELECT id FROM empty', values: [] },
          ],
        },
      },
    ]);
  });

  it.each([
    {
      name: 'a lone select goes as a plain select',
      run: (db: Database) => [db.select('SELECT id FROM pois')],
      sent: ['plugin:sql|select'],
    },
    {
      name: 'an execute asked after selects follows them',
      run: (db: Database) => [db.select('SELECT id FROM pois'), db.select('SELECT id FROM traces'), db.execute('DELETE FROM pois')],
      sent: ['plugin:sql|select_batch', 'plugin:sql|execute'],
    },
    {
      name: 'a select asked after an execute follows it',
      run: (db: Database) => [db.select('SELECT id FROM pois'), db.execute('DELETE FROM pois'), db.select('SELECT id FROM traces')],
      sent: ['plugin:sql|select', 'plugin:sql|execute', 'plugin:sql|select'],
    },
    {
      name: 'a close follows the select asked before it',
      run: (db: Database) => [db.select('SELECT id FROM pois'), db.close()],
      sent: ['plugin:sql|select', 'plugin:sql|close'],
    },
    {
      name: 'selects of a later task make a call of their own',
      run: (db: Database) => [db.select('SELECT id FROM pois'), new Promise((resolve) => setTimeout(resolve, 5)).then(() => db.select('SELECT id FROM traces'))],
      sent: ['plugin:sql|select', 'plugin:sql|select'],
    },
  ])('$name', async ({ run, sent }) => {
    const db = await Database.load('sqlite:velmora3.db');
    host.calls = [];
    await Promise.all(run(db));
    expect(host.calls.map((call) => call.cmd)).toEqual(sent);
  });

  it('share one call between loads of the same name, and not across names', async () => {
    host.answer = (cmd, args) => {
      if (cmd === 'plugin:sql|load') return { ok: true, value: args.db };
      const statements = (args.statements ?? []) as { query: string }[];
      return cmd === 'plugin:sql|select_batch'
        ? { ok: true, tables: statements.map(({ query }) => tables[query]) }
        : { ok: true, value: [{ id: 9 }] };
    };
    const [first, second, other] = await Promise.all(['sqlite:a.db', 'sqlite:a.db', 'sqlite:b.db'].map((name) => Database.load(name)));
    host.calls = [];
    await Promise.all([first.select('SELECT id FROM pois'), other.select('SELECT id FROM traces'), second.select('SELECT id FROM traces')]);
    expect(host.calls.map((call) => [call.cmd, call.args.db])).toEqual([
      ['plugin:sql|select_batch', 'sqlite:a.db'],
      ['plugin:sql|select', 'sqlite:b.db'],
    ]);
  });

  it('all reject with the host text when the whole call is refused', async () => {
    const db = await Database.load('sqlite:velmora3.db');
    host.answer = () => ({ ok: false, error: 'Running the statement failed: database sqlite:velmora3.db is not loaded' });
    const results = await Promise.allSettled([db.select('SELECT id FROM pois'), db.select('SELECT id FROM traces')]);
    expect(results.map((result) => result.status === 'rejected' && result.reason)).toEqual([
      'Running the statement failed: database sqlite:velmora3.db is not loaded',
      'Running the statement failed: database sqlite:velmora3.db is not loaded',
    ]);
  });
});
