import { Database } from '../../shell/bridge';
import { runSchema } from './schema';
import { withExclusiveTransactions, type TransactionalDatabase } from './exclusiveTransactions';

export const PROJECT_DATABASE = 'sqlite:velmora3.db';

// One connection for the page's lifetime. A failed open or schema run stays in
// the slot: every later call rejects with the same text until the page reloads.
let connection: Promise<TransactionalDatabase> | undefined;

export function getDatabase(): Promise<TransactionalDatabase> {
  connection ??= (async () => {
    const db = await Database.load(PROJECT_DATABASE);
    await runSchema(db);
    return withExclusiveTransactions(db);
  })();
  return connection;
}
