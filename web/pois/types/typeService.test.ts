import { afterAll, describe, expect, it, vi } from 'vitest';
import { createProject } from '../../data';
import { nodeHost } from '../../data/testing';
import { createPoi } from '../store/poiStore';
import { addPresetPoiTypes, createPoiType, listPoiTypes, removePoiType, reorderPoiTypes, restorePoiType, updatePoiType } from './typeService';

vi.mock('../../shell/bridge', async () => (await import('../../data/testing')).bridgeOnNode());
afterAll(() => nodeHost.reset());

const codes = async (projectId: string) => (await listPoiTypes(projectId)).map((t) => `${t.code}${t.archived ? '*' : ''}:${t.sortOrder}`);

describe('point types on SQLite', () => {
  it.each([
    ['d e b', 'Debris', 'DEB'],
    [' smp ', '  Sample   site ', 'SMP'],
  ])('accepts the code %j', async (code, label, expected) => {
    const project = await createProject(`Types ${code}`, '');
    const type = await createPoiType(project.id, { code, label });
    expect(type).toMatchObject({ code: expected, label: label.replace(/\s+/g, ' ').trim(), sortOrder: 1, archived: false, color: '#e5484d' });
  });

  it.each([
    ['five letters', 'ABCDE', 'Name', 'A type code is 2 to 4 letters, like DEB.'],
    ['one letter', 'A', 'Name', 'A type code is 2 to 4 letters, like DEB.'],
    ['digits', 'AB1', 'Name', 'A type code is 2 to 4 letters, like DEB.'],
    ['no name', 'ABC', '   ', 'A type needs a name.'],
  ])('refuses %s', async (_, code, label, text) => {
    const project = await createProject(`Refused ${code}`, '');
    await expect(createPoiType(project.id, { code, label })).rejects.toThrow(text);
    expect(await listPoiTypes(project.id)).toEqual([]);
  });

  it('refuses a second DEB while the first is archived, and names colours by the count of types', async () => {
    const project = await createProject('Unique', '');
    const deb = await createPoiType(project.id, { code: 'DEB', label: 'Debris' });
    await createPoi({ projectId: project.id, latitude: 0, longitude: 0, elevation: -1, typeId: deb.id });
    expect(await removePoiType(project.id, deb.id)).toBe('archived');
    await expect(createPoiType(project.id, { code: 'deb', label: 'Again' })).rejects.toThrow('The code DEB is already used in this project.');
    for (const code of ['AA', 'BB', 'CC', 'DD', 'EE', 'FF', 'GG', 'HH']) await createPoiType(project.id, { code, label: code });
    expect((await createPoiType(project.id, { code: 'NINE', label: 'Ninth' })).color).toBe('#e5484d');
    expect((await createPoiType(project.id, { code: 'TEN', label: 'Tenth' })).color).toBe('#f4a83b');
    const other = (await listPoiTypes(project.id)).find((t) => t.code === 'AA')!;
    await expect(updatePoiType({ ...other, code: 'DEB' })).rejects.toThrow('The code DEB is already used in this project.');
    await expect(updatePoiType({ ...other, label: 'Renamed', color: '  ' })).resolves.toMatchObject({ label: 'Renamed', color: '#e5484d' });
  });

  it('archives a used type, deletes an unused one, and restores the archived one last', async () => {
    const project = await createProject('Remove', '');
    const used = await createPoiType(project.id, { code: 'USE', label: 'Used' });
    const unused = await createPoiType(project.id, { code: 'UN', label: 'Unused' });
    await createPoiType(project.id, { code: 'ZZ', label: 'Last' });
    const poi = await createPoi({ projectId: project.id, latitude: 0, longitude: 0, elevation: -1, typeId: used.id });
    expect(await removePoiType(project.id, used.id)).toBe('archived');
    expect(await removePoiType(project.id, unused.id)).toBe('deleted');
    expect(await codes(project.id)).toEqual(['ZZ:3', 'USE*:1']);
    await restorePoiType(used.id);
    expect(await codes(project.id)).toEqual(['ZZ:3', 'USE:4']);
    const [{ type_id }] = await nodeHost.database().select<{ type_id: string }>('SELECT type_id FROM pois WHERE id = $1', [poi.id]);
    expect(type_id).toBe(used.id);
  });

  it('applies "Wreck site" over an archived DEB and an SMP', async () => {
    const project = await createProject('Preset', '');
    const deb = await createPoiType(project.id, { code: 'DEB', label: 'My debris', color: '#123456' });
    await createPoiType(project.id, { code: 'SMP', label: 'My sample' });
    await createPoi({ projectId: project.id, latitude: 0, longitude: 0, elevation: -1, typeId: deb.id });
    await removePoiType(project.id, deb.id);
    const after = await addPresetPoiTypes(project.id, 'wreck');
    expect(after.map((t) => `${t.code}:${t.sortOrder}`)).toEqual(['SMP:2', 'HUL:3', 'ANC:4', 'GUN:5', 'ART:6', 'DEB:7', 'SCR:8', 'PHO:9', 'DAT:10']);
    expect(after.find((t) => t.code === 'DEB')).toMatchObject({ label: 'My debris', color: '#123456', archived: false });
    expect(after.find((t) => t.code === 'HUL')).toMatchObject({ label: 'Hull', color: '#f0d33c' });
    await expect(addPresetPoiTypes(project.id, 'reef')).rejects.toThrow('Unknown list of point types.');
  });

  it('reorders in one statement: the listed ids first, then the others', async () => {
    const project = await createProject('Reorder', '');
    const [a, b, c] = [await createPoiType(project.id, { code: 'AA', label: 'a' }), await createPoiType(project.id, { code: 'BB', label: 'b' }), await createPoiType(project.id, { code: 'CC', label: 'c' })];
    const start = nodeHost.database().statements.length;
    await reorderPoiTypes(project.id, [c.id, 'unknown', c.id, a.id]);
    expect(nodeHost.database().statements.slice(start).filter((s) => s.kind === 'execute')).toHaveLength(1);
    expect(await codes(project.id)).toEqual(['CC:1', 'AA:2', 'BB:3']);
    expect(b.sortOrder).toBe(2);
  });
});
