import {
  dbCountPoisOfType,
  dbDeletePoiType,
  dbInsertPoiType,
  dbReorderPoiTypes,
  dbSelectPoiType,
  dbSelectPoiTypes,
  dbUpdatePoiType,
  dbUpdatePoiTypeArchived,
  newId,
} from '../../data';
import { poiColors, poiTypeFromRow, poiTypeToRow, presetPoiTypeLists, type PoiType, type PoiTypeRow } from './poiType';

export const TYPE_CODE_REFUSED = 'A type code is 2 to 4 letters, like DEB.';
export const TYPE_LABEL_MISSING = 'A type needs a name.';
export const codeAlreadyUsed = (code: string) => `The code ${code} is already used in this project.`;

const collapsed = (text: string) => text.replace(/\s+/g, ' ').trim();

function checkedCode(code: string, types: readonly PoiType[], ownId: string | null): string {
  const clean = code.replace(/\s+/g, '').toUpperCase();
  if (!/^[A-Z]{2,4}$/.test(clean)) throw new Error(TYPE_CODE_REFUSED);
  if (types.some((t) => t.code === clean && t.id !== ownId)) throw new Error(codeAlreadyUsed(clean));
  return clean;
}

function checkedLabel(label: string): string {
  const clean = collapsed(label);
  if (clean === '') throw new Error(TYPE_LABEL_MISSING);
  return clean;
}

const byListOrder = (a: PoiType, b: PoiType) =>
  Number(a.archived) - Number(b.archived) || a.sortOrder - b.sortOrder || (a.createdAt < b.createdAt ? -1 : a.createdAt > b.createdAt ? 1 : 0);

export async function listPoiTypes(projectId: string): Promise<PoiType[]> {
  return (await dbSelectPoiTypes<PoiTypeRow>(projectId)).map(poiTypeFromRow).sort(byListOrder);
}

const highestSortOrder = (types: readonly PoiType[]) => types.reduce((top, t) => Math.max(top, t.sortOrder), 0);

export async function createPoiType(projectId: string, fields: { code: string; label: string; color?: string | null }): Promise<PoiType> {
  const types = await listPoiTypes(projectId);
  const code = checkedCode(fields.code, types, null);
  const label = checkedLabel(fields.label);
  const color = fields.color?.trim() || poiColors[types.length % poiColors.length].hex;
  const row = await dbInsertPoiType<PoiTypeRow>({
    id: newId(),
    project_id: projectId,
    code,
    label,
    color,
    sort_order: highestSortOrder(types) + 1,
    archived: 0,
  });
  return poiTypeFromRow(row);
}

export async function updatePoiType(type: PoiType): Promise<PoiType> {
  const types = await listPoiTypes(type.projectId);
  const updated: PoiType = {
    ...type,
    code: checkedCode(type.code, types, type.id),
    label: checkedLabel(type.label),
    color: type.color.trim() || poiColors[0].hex,
  };
  await dbUpdatePoiType(poiTypeToRow(updated));
  return updated;
}

/** The listed ids first (each once), then the others in their order; numbered 1, 2, … in one statement. */
export async function reorderPoiTypes(projectId: string, ids: readonly string[]): Promise<void> {
  const types = await listPoiTypes(projectId);
  const known = new Set(types.map((t) => t.id));
  const first = [...new Set(ids)].filter((id) => known.has(id));
  const placed = new Set(first);
  const order = [...first, ...types.filter((t) => !placed.has(t.id)).map((t) => t.id)];
  await dbReorderPoiTypes(
    projectId,
    order.map((id, i) => ({ id, sortOrder: i + 1 })),
  );
}

/** A type points still wear is archived, keeping its sort order; an unused one is deleted. */
export async function removePoiType(projectId: string, id: string): Promise<'archived' | 'deleted'> {
  if ((await dbCountPoisOfType(projectId, id)) > 0) {
    const row = await dbSelectPoiType<PoiTypeRow>(id);
    await dbUpdatePoiTypeArchived(id, true, row?.sort_order ?? 0);
    return 'archived';
  }
  await dbDeletePoiType(id);
  return 'deleted';
}

export async function restorePoiType(id: string): Promise<void> {
  const row = await dbSelectPoiType<PoiTypeRow>(id);
  if (!row || row.archived === 0) return;
  const types = await listPoiTypes(row.project_id);
  await dbUpdatePoiTypeArchived(id, false, highestSortOrder(types) + 1);
}

export async function addPresetPoiTypes(projectId: string, listId: string): Promise<PoiType[]> {
  const list = presetPoiTypeLists.find((l) => l.id === listId);
  if (!list) throw new Error('Unknown list of point types.');
  const types = await listPoiTypes(projectId);
  let next = highestSortOrder(types);
  for (const preset of list.types) {
    const present = types.find((t) => t.code === preset.code);
    if (present) {
      if (present.archived) await dbUpdatePoiTypeArchived(present.id, false, ++next);
      continue;
    }
    await dbInsertPoiType({
      id: newId(),
      project_id: projectId,
      code: preset.code,
      label: preset.label,
      color: preset.color,
      sort_order: ++next,
      archived: 0,
    });
  }
  return listPoiTypes(projectId);
}

/** Keeps the id and the times (bundles). */
export async function importPoiType(type: PoiType): Promise<PoiType> {
  return poiTypeFromRow(await dbInsertPoiType<PoiTypeRow>(poiTypeToRow(type)));
}
