import type { BindValue } from '../../shell/bridge';
import { getDatabase } from '../db/connection';
import { bit, insertAndReadBack, nowIso, selectCount, selectOne, type Row } from './sqlHelpers';

export async function dbSelectPoiTypes<T = Row>(projectId: string): Promise<T[]> {
  return (await getDatabase()).select<T>(
    'SELECT * FROM poi_types WHERE project_id = $1 ORDER BY archived ASC, sort_order ASC, created_at ASC, rowid ASC',
    [projectId],
  );
}

export async function dbSelectPoiType<T = Row>(id: string): Promise<T | null> {
  return selectOne<T>(await getDatabase(), 'SELECT * FROM poi_types WHERE id = $1', [id]);
}

const TYPE_COLUMNS = ['id', 'project_id', 'code', 'label', 'color', 'sort_order', 'archived', 'created_at', 'updated_at'];

export async function dbInsertPoiType<T = Row>(row: Row): Promise<T> {
  const now = nowIso();
  return insertAndReadBack<T>(
    await getDatabase(),
    'poi_types',
    TYPE_COLUMNS,
    { ...row, created_at: row.created_at ?? now, updated_at: row.updated_at ?? now },
    'Failed to create point type.',
  );
}

export async function dbUpdatePoiType(row: Row): Promise<void> {
  await (await getDatabase()).execute(
    'UPDATE poi_types SET code = $1, label = $2, color = $3, sort_order = $4, archived = $5, updated_at = $6 WHERE id = $7',
    [row.code ?? null, row.label ?? null, row.color ?? null, row.sort_order ?? null, row.archived ?? null, nowIso(), row.id ?? null],
  );
}

export async function dbReorderPoiTypes(projectId: string, order: readonly { id: string; sortOrder: number }[]): Promise<void> {
  if (order.length === 0) return;
  const values: BindValue[] = [projectId, nowIso()];
  const whens: string[] = [];
  const idRefs: string[] = [];
  for (const { id, sortOrder } of order) {
    values.push(id, sortOrder);
    whens.push(`WHEN $${values.length - 1} THEN $${values.length}`);
    idRefs.push(`$${values.length - 1}`);
  }
  await (await getDatabase()).execute(
    `UPDATE poi_types SET sort_order = CASE id ${whens.join(' ')} ELSE sort_order END, updated_at = $2
     WHERE project_id = $1 AND id IN (${idRefs.join(', ')})`,
    values,
  );
}

export async function dbUpdatePoiTypeArchived(id: string, archived: boolean, sortOrder: number): Promise<void> {
  await (await getDatabase()).execute('UPDATE poi_types SET archived = $1, sort_order = $2, updated_at = $3 WHERE id = $4', [
    bit(archived),
    sortOrder,
    nowIso(),
    id,
  ]);
}

export async function dbDeletePoiType(id: string): Promise<void> {
  await (await getDatabase()).execute('DELETE FROM poi_types WHERE id = $1', [id]);
}

export async function dbCountPoisOfType(projectId: string, typeId: string): Promise<number> {
  return selectCount(await getDatabase(), 'SELECT COUNT(*) AS n FROM pois WHERE project_id = $1 AND type_id = $2', [
    projectId,
    typeId,
  ]);
}
