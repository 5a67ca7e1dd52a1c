import { beforeAll, beforeEach, describe, expect, it } from 'vitest';
import scriptText from '../../../src/framework/core/ipc/ipc_script.js?raw';
import { Database } from './sql';

type Answer = { ok: true; value: unknown } | { ok: false; error: string };

// The real injected script, with a host that records each call and answers
// it the way the native plug-in does.
let calls: { cmd: string; args: Record<string, unknown> }[] = [];
let answer: (cmd: string) => Answer = () => ({ ok: true, value: null });
let seq = 0;

beforeAll(() => {
  const postMessage = (text: string) => {
    const message = JSON.parse(text);
    if (!('id' in message)) {
      return;
    }
    calls.push({ cmd: message.cmd, args: message.args });
    const reply = answer(message.cmd);
    queueMicrotask(() => window.__VELMORA_IPC__!.__receive(JSON.stringify({ seq: seq++, id: message.id, ...reply })));
  };
  Object.assign(window, { webkit: { messageHandlers: { velmora: { postMessage } } } });
  new Function(`window.__VELMORA_TRANSPORT__ = "webkit";\n${scriptText}`)();
});

beforeEach(() => {
  calls = [];
});

const hostAnswers: Record<string, unknown> = {
  'plugin:sql|load': 'sqlite:velmora3.db',
  'plugin:sql|execute': [1, 42],
  'plugin:sql|select': [{ id: 1, name: 'Reef', depth: 12.5 }],
  'plugin:sql|close': true,
};

describe('Database', () => {
  beforeEach(() => {
    answer = (cmd) => ({ ok: true, value: hostAnswers[cmd] });
  });

  it('loads by name and keeps the name the host answered', async () => {
    const db = await Database.load('sqlite:velmora3.db');
    expect(calls).toEqual([{ cmd: 'plugin:sql|load', args: { db: 'sqlite:velmora3.db' } }]);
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
    calls = [];
    await expect(call(db)).resolves.toEqual(result);
    expect(calls).toEqual([{ cmd: sent.cmd, args: { db: 'sqlite:velmora3.db', ...sent.args } }]);
  });

  it('rejects with the database text unchanged', async () => {
    const db = await Database.load('sqlite:velmora3.db');
    answer = () => ({ ok: false, error: 'FOREIGN KEY constraint failed' });
    await expect(db.execute('INSERT INTO trace (project_id) VALUES ($1)', [9])).rejects.toBe(
      'FOREIGN KEY constraint failed',
    );
  });
});
