import type { BindValue } from '../../shell/bridge';
import { getDatabase } from '../db/connection';
import type { SqlDatabase } from '../db/sqlDatabase';
import { chunks, insertAndReadBack, nowIso, placeholders, selectOne, type Row } from './sqlHelpers';

// Three values per filed entry plus the two shared ones stay far below SQLite's
// limit of bound values; 500 ids likewise for the deletes.
export const FILING_CHUNK = 150;
export const UNFILING_CHUNK = 500;

// Each function takes an optional connection: inside a transaction only the transaction's
// own may be used, since a call through the shared one waits for the transaction to end.
async function on(db: SqlDatabase | undefined): Promise<SqlDatabase> {
  return db ?? getDatabase();
}

export async function dbSelectSiteFolders<T = Row>(projectId: string, db?: SqlDatabase): Promise<T[]> {
  return (await on(db)).select<T>('SELECT * FROM site_folders WHERE project_id = $1 ORDER BY sort_order ASC, name ASC', [
    projectId,
  ]);
}

export async function dbSelectSiteFolder<T = Row>(id: string, db?: SqlDatabase): Promise<T | null> {
  return selectOne<T>(await on(db), 'SELECT * FROM site_folders WHERE id = $1', [id]);
}

const FOLDER_COLUMNS = ['id', 'project_id', 'family', 'parent_id', 'name', 'sort_order', 'created_at', 'updated_at'];

export async function dbInsertSiteFolder<T = Row>(row: Row, db?: SqlDatabase): Promise<T> {
  const now = nowIso();
  return insertAndReadBack<T>(
    await on(db),
    'site_folders',
    FOLDER_COLUMNS,
    { ...row, created_at: row.created_at ?? now, updated_at: row.updated_at ?? now },
    'Failed to create folder.',
  );
}

export async function dbUpdateSiteFolderName(id: string, name: string, db?: SqlDatabase): Promise<void> {
  await (await on(db)).execute('UPDATE site_folders SET name = $1, updated_at = $2 WHERE id = $3', [name, nowIso(), id]);
}

export async function dbUpdateSiteFolderParent(id: string, parentId: string | null, sortOrder: number, db?: SqlDatabase): Promise<void> {
  await (await on(db)).execute(
    'UPDATE site_folders SET parent_id = $1, sort_order = $2, updated_at = $3 WHERE id = $4',
    [parentId, sortOrder, nowIso(), id],
  );
}

export async function dbUpdateSiteFolderOrder(id: string, sortOrder: number, db?: SqlDatabase): Promise<void> {
  await (await on(db)).execute('UPDATE site_folders SET sort_order = $1, updated_at = $2 WHERE id = $3', [
    sortOrder,
    nowIso(),
    id,
  ]);
}

export async function dbUnfilePoisOfFolders(folderIds: readonly string[], db?: SqlDatabase): Promise<number> {
  if (folderIds.length === 0) return 0;
  const result = await (await on(db)).execute(
    `UPDATE pois SET folder_id = NULL, updated_at = $1 WHERE folder_id IN (${placeholders(folderIds.length, 2)})`,
    [nowIso(), ...folderIds],
  );
  return result.rowsAffected;
}

export async function dbDeleteSiteFolders(ids: readonly string[], db?: SqlDatabase): Promise<void> {
  if (ids.length === 0) return;
  await (await on(db)).execute(`DELETE FROM site_folders WHERE id IN (${placeholders(ids.length)})`, ids);
}

export async function dbSelectSiteFolderItems<T = Row>(projectId: string, db?: SqlDatabase): Promise<T[]> {
  return (await on(db)).select<T>(
    'SELECT * FROM site_folder_items WHERE project_id = $1 ORDER BY item_kind ASC, item_id ASC',
    [projectId],
  );
}

export interface SiteFiling {
  kind: string;
  id: string;
  folderId: string | null;
}

// One entry per "<kind>:<id>": the later folder wins, the first position stays.
function collapseFilings(items: readonly SiteFiling[]): SiteFiling[] {
  const byKey = new Map<string, SiteFiling>();
  for (const item of items) {
    const key = `${item.kind}:${item.id}`;
    const earlier = byKey.get(key);
    byKey.set(key, earlier ? { ...earlier, folderId: item.folderId } : item);
  }
  return [...byKey.values()];
}

export async function dbUpsertSiteFolderItems(projectId: string, items: readonly SiteFiling[], connection?: SqlDatabase): Promise<void> {
  if (items.length === 0) return;
  const db = await on(connection);
  const now = nowIso();
  for (const chunk of chunks(collapseFilings(items), FILING_CHUNK)) {
    const values: BindValue[] = [projectId, now];
    const groups = chunk.map((item) => {
      values.push(item.kind, item.id, item.folderId);
      const k = values.length - 2;
      return `($1, $${k}, $${k + 1}, $${k + 2}, NULL, $2)`;
    });
    await db.execute(
      `INSERT INTO site_folder_items (project_id, item_kind, item_id, folder_id, sort, updated_at) VALUES ${groups.join(', ')}
       ON CONFLICT (project_id, item_kind, item_id) DO UPDATE SET folder_id = excluded.folder_id, sort = NULL, updated_at = excluded.updated_at`,
      values,
    );
  }
}

export async function dbDeleteSiteFolderItems(
  projectId: string,
  items: readonly { kind: string; id: string }[],
  connection?: SqlDatabase,
): Promise<void> {
  if (items.length === 0) return;
  const idsByKind = new Map<string, Set<string>>();
  for (const { kind, id } of items) {
    let ids = idsByKind.get(kind);
    if (!ids) idsByKind.set(kind, (ids = new Set()));
    ids.add(id);
  }
  const db = await on(connection);
  for (const [kind, ids] of idsByKind) {
    for (const chunk of chunks([...ids], UNFILING_CHUNK)) {
      await db.execute(
        `DELETE FROM site_folder_items WHERE project_id = $1 AND item_kind = $2 AND item_id IN (${placeholders(chunk.length, 3)})`,
        [projectId, kind, ...chunk],
      );
    }
  }
}

export async function dbDeleteItemsOfFolders(folderIds: readonly string[], connection?: SqlDatabase): Promise<number> {
  if (folderIds.length === 0) return 0;
  const db = await on(connection);
  let affected = 0;
  for (const chunk of chunks([...new Set(folderIds)], UNFILING_CHUNK)) {
    const result = await db.execute(`DELETE FROM site_folder_items WHERE folder_id IN (${placeholders(chunk.length)})`, chunk);
    affected += result.rowsAffected;
  }
  return affected;
}
