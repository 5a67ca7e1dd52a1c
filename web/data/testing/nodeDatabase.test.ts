import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { afterEach, describe, expect, it } from 'vitest';
import table from '../../../tests/shared/sql_cases.json';
import { NodeDatabase } from './nodeDatabase';

type Step =
  | { execute: string; values?: unknown[]; expect?: unknown; error?: string }
  | { select: string; values?: unknown[]; expect?: unknown; error?: string };

let dirs: string[] = [];
afterEach(() => {
  for (const dir of dirs) rmSync(dir, { recursive: true, force: true });
  dirs = [];
});

function freshDatabase(): NodeDatabase {
  const dir = mkdtempSync(path.join(tmpdir(), 'velmora-sql-'));
  dirs.push(dir);
  return new NodeDatabase(path.join(dir, 'velmora3.db'));
}

// The shared table the native plug-in also runs: the adapter answers each step
// exactly as the plug-in does (execute as its [rowsAffected, lastInsertId] pair).
describe('the Node SQL adapter answers the shared SQL cases', () => {
  it.each(table.cases.map((c) => ({ name: c.name, steps: c.steps as Step[] })))('$name', async ({ steps }) => {
    const db = freshDatabase();
    for (const step of steps) {
      const values = (step.values ?? []) as never[];
      const reply =
        'execute' in step
          ? db.execute(step.execute, values).then((r) => [r.rowsAffected, r.lastInsertId])
          : db.select(step.select, values);
      const label = 'execute' in step ? step.execute : step.select;
      if (step.error !== undefined) {
        await expect(reply, label).rejects.toBe(step.error);
      } else {
        expect(await reply, label).toStrictEqual(step.expect);
      }
    }
    await db.close();
  });
});
