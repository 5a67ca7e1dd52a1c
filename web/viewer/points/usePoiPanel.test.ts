import { File as NodeFile } from 'node:buffer';
import { existsSync, readdirSync } from 'node:fs';
import { act, cleanup, renderHook, waitFor } from '@testing-library/react';
import { afterAll, afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { createProject, poiMediaDir } from '../../data';
import { nodeHost } from '../../data/testing';
import { createEnuProjector } from '../../geo';
import { createPoi, type Poi, type PoiAttachment } from '../../pois';
import type { HeightGrid, TerrainMesh } from '../../terrain';
import type { TerrainLayer } from '../terrainLayer';
import { usePoiPanel, type PoiPanelInputs } from './usePoiPanel';

vi.mock('../../shell/bridge', async () => (await import('../../data/testing')).bridgeOnNode());

// Lists held until a test lets them go; a failing row write a test switches on.
const stand = vi.hoisted(() => ({
  held: null as null | Map<string, () => void>,
  failCreate: null as Error | null,
}));
vi.mock('../../pois', async (original) => {
  const real = await original<typeof import('../../pois')>();
  return {
    ...real,
    listPoiAttachments: async (poiId: string) => {
      if (stand.held) await new Promise<void>((go) => stand.held!.set(poiId, go));
      return real.listPoiAttachments(poiId);
    },
    createPoiAttachment: async (fields: Parameters<typeof real.createPoiAttachment>[0]) => {
      if (stand.failCreate) throw stand.failCreate;
      return real.createPoiAttachment(fields);
    },
  };
});

afterAll(() => nodeHost.reset());
beforeEach(() => {
  stand.held = null;
  stand.failCreate = null;
});
afterEach(cleanup);

const File = NodeFile as unknown as typeof globalThis.File;
const ORIGIN = { lat: 43, lon: 5, elevation: 0 };
// A seabed sloping down eastwards: scene y −40 at x −100, −50 at 0, −60 at +100.
const nodes = new Float32Array([-40, -50, -60, -40, -50, -60, -40, -50, -60]);
const GRID: HeightGrid = {
  width: 3, height: 3, elevations: nodes, geodeticElevations: nodes,
  originX: -100, originZ: 100, stepColX: 100, stepColZ: 0, stepRowX: 0, stepRowZ: -100,
};
const TERRAIN = { id: 'T', origin: ORIGIN, mesh: { heightGrid: GRID } as unknown as TerrainMesh } as TerrainLayer;
const projector = createEnuProjector(ORIGIN);

function poiAt(id: string, east: number, fields: Partial<Poi> = {}): Poi {
  const { lon, lat } = projector.toGeodetic(east, 0, 0);
  return {
    id, projectId: 'p', name: id, comment: '', latitude: lat, longitude: lon, elevation: -20, terrainElevation: -33, verticalMode: 'absolute',
    verticalOffset: 0, sourceDatasetId: 'T', tags: [], color: '#3b82f6', visible: true, createdAt: '2026-03-05T10:00:00Z',
    updatedAt: '', folderId: null, typeId: null, status: null, vehicleId: null, recordedAt: null, origin: 'manual', ...fields,
  };
}

function setup(fields: Partial<PoiPanelInputs> = {}) {
  const edit = vi.fn<(poi: Poi) => void>();
  const announce = vi.fn();
  const base: PoiPanelInputs = {
    projectId: 'p', open: true, pois: [], selectedPoiId: null, terrains: [TERRAIN],
    points: { edit, askDelete: vi.fn() },
    controller: { types: [], folders: [], apply: vi.fn(async () => undefined), listProps: { onFolderCreate: vi.fn() } } as unknown as PoiPanelInputs['controller'],
    toolMode: 'select', setToolMode: vi.fn(), focusPoi: vi.fn(), dives: [], vehicles: [],
    confirm: (_t, _m, _l, go) => go(), annoncer: announce, onClose: vi.fn(), ...fields,
  };
  const hook = renderHook((p: PoiPanelInputs) => usePoiPanel(p), { initialProps: base });
  return { edit, announce, hook, rerender: (p: Partial<PoiPanelInputs>) => hook.rerender({ ...base, ...p }) };
}

describe('the point panel’s vertical placement', () => {
  it.each([
    ['on its terrain', poiAt('a', 50), -55, -55],
    ['whose terrain was deleted', poiAt('a', 50, { sourceDatasetId: null }), null, -33],
    ['off its terrain’s grid', poiAt('a', 900), null, -33],
    ['without a stored seabed either', poiAt('a', 900, { terrainElevation: null }), null, null],
  ])('a point %s', (_, poi, sampled, offsetSeabed) => {
    const { edit, hook } = setup({ pois: [poi], selectedPoiId: 'a' });
    const panel = hook.result.current.panel;
    panel.onSnapToTerrain(poi);
    panel.onSetOffset(poi, 2.5);
    panel.onSetDepth(poi, 12.34);
    const edits = edit.mock.calls.map(([p]) => [p.verticalMode, p.elevation, p.terrainElevation]);
    const expected: unknown[] = [];
    if (sampled !== null) expected.push(['terrain', expect.closeTo(sampled, 2), expect.closeTo(sampled, 2)]);
    if (offsetSeabed !== null) expected.push(['offset', expect.closeTo(offsetSeabed + 2.5, 2), expect.closeTo(offsetSeabed, 2)]);
    expected.push(['absolute', -12.34, poi.terrainElevation]);
    expect(edits).toEqual(expected);
  });
});

describe('the point panel’s edits and provenance', () => {
  it('adds a tag once, removes one, and names a dropped point’s dive and vehicle', () => {
    const dropped = poiAt('a', 0, { origin: 'seabed', recordedAt: new Date(2026, 2, 5, 14, 7).toISOString(), vehicleId: null, tags: ['Coral'] });
    const dive = { id: 'd', nom: 'Dive 03', debutMs: new Date(2026, 2, 5, 13).getTime(), finMs: new Date(2026, 2, 5, 15).getTime(), vehicleIds: ['v1'] };
    const { edit, hook } = setup({ pois: [dropped], selectedPoiId: 'a', dives: [dive], vehicles: [{ id: 'v1', name: 'ROV 1' }] });
    const panel = hook.result.current.panel;
    expect(panel.provenance).toBe('Dropped 5 Mar 14:07 · Dive 03 · ROV 1');
    expect(panel.knownTags).toEqual(['Coral']);
    panel.onAddTag(dropped, 'coral');
    panel.onAddTag(dropped, 'Kelp');
    panel.onRemoveTag(dropped, 'Coral');
    expect(edit.mock.calls.map(([p]) => p.tags)).toEqual([['Coral', 'Kelp'], []]);
  });

  it('reads no tags while the panel is closed', () => {
    const { hook } = setup({ open: false, pois: [poiAt('a', 0, { tags: ['Coral'] })] });
    expect(hook.result.current.panel.knownTags).toEqual([]);
  });
});

async function projectWithPoints() {
  const project = await createProject(`attach ${Math.random()}`, '');
  const a = await createPoi({ projectId: project.id, latitude: 43, longitude: 5, elevation: -10 });
  const b = await createPoi({ projectId: project.id, latitude: 43, longitude: 5, elevation: -12 });
  return { projectId: project.id, pois: [a, b] };
}
const jpeg = (name: string) => new File([new Uint8Array([0xff, 0xd8, 0xff, 0xd9])], name, { type: 'image/jpeg' });
const names = (list: readonly PoiAttachment[]) => list.map((x) => x.originalFilename);

describe('the selected point’s attachments', () => {
  it('adds, lists on each selection, and removes with its file', async () => {
    const { projectId, pois } = await projectWithPoints();
    const { hook, rerender } = setup({ projectId, pois, selectedPoiId: pois[0].id });
    await act(async () => hook.result.current.panel.onAddAttachment(pois[0], jpeg('reef.jpg')));
    await act(async () => hook.result.current.panel.onAddAttachment(pois[0], new File(['x'], 'anim.gif', { type: 'image/gif' })));
    await waitFor(() => expect(names(hook.result.current.panel.attachments)).toEqual(['reef.jpg']));
    const [stored] = hook.result.current.panel.attachments;
    rerender({ projectId, pois, selectedPoiId: pois[1].id });
    await waitFor(() => expect(hook.result.current.panel.attachments).toEqual([]));
    rerender({ projectId, pois, selectedPoiId: pois[0].id });
    await waitFor(() => expect(names(hook.result.current.panel.attachments)).toEqual(['reef.jpg']));
    expect(existsSync(nodeHost.appDataPath(stored.projectPath))).toBe(true);
    await act(async () => hook.result.current.panel.onRemoveAttachment(stored));
    await waitFor(() => expect(hook.result.current.panel.attachments).toEqual([]));
    expect(existsSync(nodeHost.appDataPath(stored.projectPath))).toBe(false);
  });

  it('shows only the new point’s list when the old one answers late, and keeps a drop photo appended meanwhile', async () => {
    const { projectId, pois } = await projectWithPoints();
    const { hook, rerender } = setup({ projectId, pois, selectedPoiId: pois[1].id });
    await act(async () => hook.result.current.panel.onAddAttachment(pois[1], jpeg('old.jpg')));
    await act(async () => hook.result.current.panel.onAddAttachment(pois[0], jpeg('first.jpg')));
    stand.held = new Map();
    rerender({ projectId, pois, selectedPoiId: pois[0].id });
    rerender({ projectId, pois, selectedPoiId: pois[1].id });
    await waitFor(() => expect(stand.held!.size).toBe(2));
    const drop: PoiAttachment = { id: 'drop', poiId: pois[1].id, type: 'photo', originalFilename: 'drop.jpg', projectPath: '', mimeType: 'image/jpeg', createdAt: '' };
    act(() => hook.result.current.appendAttachment(drop));
    await act(async () => stand.held!.get(pois[1].id)!());
    await act(async () => stand.held!.get(pois[0].id)!());
    expect(names(hook.result.current.panel.attachments)).toEqual(['old.jpg', 'drop.jpg']);
  });

  it('announces a failed add and leaves no file behind', async () => {
    const { projectId, pois } = await projectWithPoints();
    const { hook, announce } = setup({ projectId, pois, selectedPoiId: pois[0].id });
    stand.failCreate = new Error('database or disk is full');
    await act(async () => hook.result.current.panel.onAddAttachment(pois[0], jpeg('reef.jpg')));
    await waitFor(() => expect(announce).toHaveBeenCalledWith("Couldn't attach reef.jpg · database or disk is full"));
    expect(readdirSync(nodeHost.appDataPath(poiMediaDir(projectId, pois[0].id)))).toEqual([]);
    expect(hook.result.current.panel.attachments).toEqual([]);
  });
});
