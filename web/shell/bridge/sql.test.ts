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
