import { describe, expect, it } from 'vitest';
import type { Measurement } from '../../terrain';
import type { SiteFolder } from '../folders/types';
import { buildSiteItems } from '../rows/buildSiteItems';
import { buildSiteRows } from '../rows/buildSiteRows';
import { dropTargetAt, rowAt, type DropModel } from './dropTargetAt';
import type { DragPayload, DropTarget } from './types';

const folder = (id: string, name: string, parentId: string | null = null, sortOrder = 0): SiteFolder => ({
  id,
  projectId: 'p',
  family: 'site',
  parentId,
  name,
  sortOrder,
  createdAt: '',
  updatedAt: '',
});
const terrain = (id: string) => ({ id, name: `Terrain ${id}`, visible: true, mesh: { resolutionMeters: 2, pointCount: 10 } });
const measurement = (id: string) => ({ id, type: 'distance', createdAt: id, layerId: 't1', visible: true, points: [], result: { horizontalMeters: 1 } }) as unknown as Measurement;

const LIST_TOP = 100;

/** Folders Reef north (open, holding m1 and subfolder Lagoon), Wreck (closed, holding m2) and Deep (with sub Shelf); then the families. */
function setup(replis: Record<string, boolean> = { 'dossier/b': true }) {
  const folders = [folder('a', 'Reef north', null, 1), folder('l', 'Lagoon', 'a', 1), folder('b', 'Wreck', null, 2), folder('c', 'Deep', null, 3), folder('s', 'Shelf', 'c', 1)];
  const items = buildSiteItems({
    kinds: { terrain: { records: [terrain('t1')] }, measurement: { records: ['m1', 'm2', 'm3', 'm4'].map(measurement) } },
    houle: { nom: 'Forecast', duree: '3 days', visible: true },
  });
  const filing = new Map([
    ['measurement:m1', 'a'],
    ['measurement:m2', 'b'],
    ['measurement:m4', 's'],
  ]);
  const build = (drag: string | null) =>
    buildSiteRows({ projet: 'p', dossiers: folders, filing, items, mots: [], replis, defauts: new Map(), dossiersVides: true, glisse: drag ? { kinds: new Set(), dossierId: drag } : null });
  const view = (drag: string | null = null): DropModel => {
    const rows = build(drag);
    return Object.assign(Object.create(rows) as typeof rows, {
      listTop: LIST_TOP,
      visible: { top: 0, bottom: 10_000, left: 0, right: 300 },
      nouveauDossier: { top: 40, bottom: 80, left: 0, right: 300 },
      epingle: null,
    });
  };
  return { view };
}

const items = (...keys: string[]): DragPayload => ({ sorte: 'elements', key: keys[0], refs: keys.map((k) => ({ kind: k.split(':')[0], id: k.split(':')[1] }) as never) });
const dossier = (id: string): DragPayload => ({ sorte: 'dossier', id, key: `dossier:${id}` });

/** Screen y at a fraction of a row's height. */
function yOf(m: DropModel, key: string, fraction = 0.5) {
  // "before:<key>" names the spacer just above that row; spacers are shorter than a row.
  const before = key.startsWith('before:') ? m.rows.findIndex((row) => row.cle === key.slice(7)) - 1 : -1;
  const i = before >= 0 ? before : m.rows.findIndex((row) => row.cle === key);
  if (before >= 0) return LIST_TOP + m.positions[i] + 2;
  if (i < 0) throw new Error(`no row ${key}`);
  return LIST_TOP + m.positions[i] + 32 * fraction;
}
const over = (m: DropModel, payload: DragPayload, key: string, fraction = 0.5, previous: DropTarget | null = null) =>
  dropTargetAt(m, payload, 50, yOf(m, key, fraction), previous);
const brief = (t: DropTarget) => [t.etat, t.texte];

describe('dropTargetAt with items', () => {
  const { view } = setup();
  const m = view();
  it.each([
    ['onto a folder header', items('measurement:m3'), 'dossier:a', ['permis', 'Move to Reef north']],
    ['onto a row inside the folder', items('measurement:m3', 'terrain:t1'), 'measurement:m1', ['permis', 'Move to Reef north']],
    ['already all in that folder', items('measurement:m1'), 'dossier:a', ['deja', 'Already in Reef north']],
    ['onto the wave forecast', items('measurement:m3'), 'famille:houle', ['interdit', 'The wave forecast stays in its place']],
    ['measurements onto Terrains', items('measurement:m1', 'measurement:m2'), 'famille:terrains', ['interdit', 'Only terrains go in Terrains']],
    ['unfiled ones onto their own family', items('measurement:m3'), 'famille:measurements', ['deja', 'Already in Measurements']],
    ['filed ones out into their family', items('measurement:m1', 'measurement:m3'), 'measurement:m3', ['permis', 'Move to Measurements']],
    ['onto a spacer', items('measurement:m3'), 'before:dossier:b', ['rien', '']],
  ])('%s', (_label, payload, key, expected) => {
    expect(brief(over(m, payload, key))).toEqual(expected);
  });

  it('moves into the folder with its block outlined, a closed header may spring open, and out of folders targets the family', () => {
    const into = over(m, items('measurement:m3'), 'dossier:b');
    expect(into).toMatchObject({ cible: { sorte: 'dossier', id: 'b' }, entoure: 'dossier:b', ressort: 'dossier:b', tete: 'Move to', nom: 'Wreck' });
    expect(over(m, items('measurement:m1'), 'famille:measurements')).toMatchObject({ cible: { sorte: 'hors-dossier' }, entoure: 'famille:measurements' });
  });

  it('offers a new folder over its target at the top, and nothing outside the visible list', () => {
    expect(dropTargetAt(m, items('measurement:m3', 'measurement:m1'), 50, 60, null)).toMatchObject({ etat: 'permis', cible: { sorte: 'nouveau-dossier' }, texte: 'New folder with 2 measurements' });
    expect(dropTargetAt(m, dossier('a'), 50, 60, null).etat).toBe('rien');
    expect(dropTargetAt(m, items('measurement:m3'), 400, yOf(m, 'dossier:a'), null).etat).toBe('rien');
  });

  it('takes the zones of the header the pinned copy stands for', () => {
    const pinned = Object.assign(Object.create(m) as DropModel, { epingle: { index: m.rows.findIndex((r) => r.cle === 'dossier:a'), box: { top: 0, bottom: 32, left: 0, right: 300 } } });
    expect(brief(dropTargetAt(pinned, items('measurement:m3'), 50, 10, null))).toEqual(['permis', 'Move to Reef north']);
  });
});

describe('dropTargetAt with a folder', () => {
  const { view } = setup();
  it.each([
    // Wreck is a closed top folder that Lagoon may go into.
    ['closed top, upper quarter', 'l', 'dossier:b', 0.2, ['permis', 'Move above Wreck']],
    ['closed top, middle', 'l', 'dossier:b', 0.5, ['permis', 'Move into Wreck']],
    ['closed top, lower quarter', 'l', 'dossier:b', 0.8, ['permis', 'Move below Wreck']],
    // Reef north is open: no below zone.
    ['open top, lower quarter', 'b', 'dossier:a', 0.8, ['permis', 'Move into Reef north']],
    ['open top, its upper quarter', 'b', 'dossier:a', 0.1, ['permis', 'Move above Reef north']],
    ['a folder with subfolders into another', 'c', 'measurement:m1', 0.5, ['interdit', 'Folders go two levels deep']],
    ['a folder with subfolders beside a subfolder', 'c', 'dossier:l', 0.2, ['interdit', 'Folders go two levels deep']],
    ['a folder onto its own header', 'b', 'dossier:b', 0.5, ['rien', '']],
    ['into the folder it is already in', 'l', 'measurement:m1', 0.5, ['deja', 'Already in Reef north']],
    ['beside a sibling subfolder', 'b', 'dossier:l', 0.2, ['permis', 'Move above Lagoon']],
    ['the spacer before the families', 'b', 'before:famille:terrains', 0.5, ['permis', 'Move below Deep']],
    ['the spacer before a top folder', 'a', 'before:dossier:c', 0.5, ['permis', 'Move above Deep']],
    ['the spacer before a later family', 'b', 'before:famille:measurements', 0.5, ['interdit', 'Folders stay above the families']],
    ['the first family, upper half', 'b', 'famille:terrains', 0.2, ['permis', 'Move below Deep']],
    ['the first family, lower half', 'b', 'famille:terrains', 0.8, ['interdit', 'Folders stay above the families']],
    ['a later family', 'b', 'famille:measurements', 0.5, ['interdit', 'Folders stay above the families']],
    ['an item of a family', 'b', 'measurement:m3', 0.5, ['interdit', 'Folders stay above the families']],
  ])('%s', (_label, id, key, fraction, expected) => {
    const m = view(id);
    expect(brief(over(m, dossier(id), key, fraction))).toEqual(expected);
  });

  it('refuses its own subfolder as a home', () => {
    const { view: open } = setup({});
    // Deep's block is shown closed while it is dragged, so the subfolder is reached through a still-open copy of the rows.
    expect(brief(over(open(null), dossier('c'), 'dossier:s', 0.2))).toEqual(['interdit', "A folder can't go inside itself"]);
    expect(brief(over(open(null), dossier('c'), 'measurement:m4', 0.5))).toEqual(['interdit', "A folder can't go inside itself"]);
  });

  it('places with an insertion line, and a placement that leaves the folder where it is does nothing', () => {
    const m = view('b');
    const above = over(m, dossier('b'), 'dossier:c', 0.1);
    expect(above.etat).toBe('rien'); // before Deep: Wreck is already just before it
    expect(over(m, dossier('b'), 'dossier:a', 0.9).etat).toBe('permis'); // Reef north is open: into it
    const m2 = view('c');
    const below = over(m2, dossier('c'), 'dossier:b', 0.9);
    expect(below.etat).toBe('rien'); // Deep already follows Wreck
    const first = over(m2, dossier('c'), 'dossier:a', 0.1);
    expect(first).toMatchObject({ cible: { sorte: 'place', parentId: null, avantId: 'a' }, insertion: { index: m2.rows.findIndex((r) => r.cle === 'dossier:a'), niveau: 0 } });
    const last = over(view('a'), dossier('a'), 'dossier:c', 0.9);
    expect(last.cible).toEqual({ sorte: 'place', parentId: null, avantId: null });
  });

  it('holds the previous target within 4 px of its zone', () => {
    const m = view('l');
    const middle = over(m, dossier('l'), 'dossier:b', 0.5);
    const y = (f: number) => yOf(m, 'dossier:b', f);
    // 0.25 of 32 px is 8 px: 3 px above the middle zone still holds it, 6 px above does not.
    expect(dropTargetAt(m, dossier('l'), 50, y(0.25) - 3, middle).texte).toBe('Move into Wreck');
    expect(dropTargetAt(m, dossier('l'), 50, y(0.25) - 6, middle).texte).toBe('Move above Wreck');
    expect(dropTargetAt(m, dossier('l'), 50, y(0.75) + 3, middle).texte).toBe('Move into Wreck');
  });
});

describe('rowAt', () => {
  it('finds rows by their tops', () => {
    const positions = Float64Array.from([0, 34, 68, 82]);
    expect([-1, 0, 33.9, 34, 81, 82].map((y) => rowAt(positions, 3, y))).toEqual([-1, 0, 0, 1, 2, -1]);
  });
});
