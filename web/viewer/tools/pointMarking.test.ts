import { afterEach, describe, expect, it, vi } from 'vitest';
import type { VehicleState } from '../../fleet';
import { createDropTypeKeyTracker, nextPoiName, type NewPoiFields, type Poi, type PoiAttachment } from '../../pois';
import { testMesh } from '../testScene';
import { createPointMarker, FRAME_NOT_ATTACHED, NO_TERRAIN_TO_DROP_ON, type MarkingDeps } from './pointMarking';
import type { MarquerPoint } from './viewerSlots';

// Marking points from a vehicle over fakes of the point list, the store, the vehicles and the video layer.

const FIX_MS = Date.parse('2026-05-01T09:59:58.500Z');
const state = (over: Partial<VehicleState> = {}): VehicleState => ({
  vehicleId: 'rov', timestamp: FIX_MS + 400, positionTimestamp: FIX_MS, lat: 43, lon: 5, depth: 30.6, hasDepth: true,
  headingDeg: 90.2, pitchDeg: null, rollDeg: null, speedKn: null, source: 'GGA', ...over,
});
const TERRAIN = { id: 't1', mesh: testMesh, origin: { lon: 5, lat: 43, elevation: 0 } };

function deferred<T>() {
  let resolve!: (value: T) => void;
  let reject!: (error: unknown) => void;
  const promise = new Promise<T>((res, rej) => {
    resolve = res;
    reject = rej;
  });
  return { promise, resolve, reject };
}

interface Options {
  terrain?: typeof TERRAIN | null;
  states?: Record<string, VehicleState | null>;
  seabed?: number | null;
  video?: boolean;
  createPoi?: (fields: NewPoiFields) => Promise<Poi>;
  grabFrame?: () => Promise<Uint8Array | null>;
  createAttachment?: MarkingDeps['createAttachment'];
  selected?: string;
}

function world(options: Options = {}) {
  const listed: Poi[] = [];
  const held = new Set<string>();
  const shown: string[] = [];
  const tracker = createDropTypeKeyTracker();
  const states = options.states ?? { rov: state() };
  const created: NewPoiFields[] = [];
  const attached: PoiAttachment[] = [];
  const captions: (readonly string[])[] = [];
  const deps: MarkingDeps = {
    projectId: () => 'p1',
    vehicles: () => [
      { id: 'rov', name: 'ROV 1', type: 'rov' },
      { id: 'boat', name: 'Vessel', type: 'vessel' },
      { id: 'rov2', name: 'ROV 2', type: 'rov' },
    ],
    selectedVehicleId: () => options.selected ?? 'rov',
    stateOf: (id) => states[id] ?? null,
    primary: () => (options.terrain === undefined ? TERRAIN : options.terrain),
    seabedUnder: vi.fn(() => (options.seabed === undefined ? -35 : options.seabed)),
    targetFolder: () => 'f1',
    folders: () => [{ id: 'f1' }],
    nextDropName: () => nextPoiName([...listed.map((p) => p.name), ...held], null),
    holdName: (name) => void held.add(name),
    releaseName: (name) => void held.delete(name),
    tracker,
    clearChoice: vi.fn(),
    append: (poi) => {
      listed.push(poi);
      held.delete(poi.name);
    },
    createPoi: vi.fn(async (fields: NewPoiFields) => {
      created.push(fields);
      if (options.createPoi) return options.createPoi(fields);
      return { id: `id-${fields.name}`, ...fields } as unknown as Poi;
    }),
    afficher: (texte) => void shown.push(texte),
    notices: () => shown.length,
    hasVideo: () => options.video === true,
    grabFrame: options.grabFrame ?? (async () => Uint8Array.of(0xff, 0xd8, 1)),
    caption: vi.fn(async (jpeg: Uint8Array, lines: readonly string[]) => {
      captions.push(lines);
      return Uint8Array.of(...jpeg, 2);
    }),
    storeBytes: vi.fn(async (_p: string, poiId: string) => ({ projectPath: `projects/p1/media/poi/${poiId}/x.jpg`, storedFilename: 'x.jpg' })),
    discardStored: vi.fn(async () => undefined),
    createAttachment:
      options.createAttachment ??
      (async (fields) => ({ id: 'a1', createdAt: '', ...fields }) as unknown as PoiAttachment),
    appendAttachment: (a) => void attached.push(a),
  };
  return { deps, mark: createPointMarker(deps), listed, held, shown, created, attached, captions, tracker };
}

afterEach(() => vi.restoreAllMocks());

describe('marking a point from a vehicle', () => {
  it.each<[string, MarquerPoint, Options, string[]]>([
    ['O without a terrain', { sorte: 'terrain' }, { terrain: null }, [NO_TERRAIN_TO_DROP_ON]],
    ['the cockpit without a terrain', { sorte: 'terrain', cockpit: { vehicleId: 'rov', etat: state() } }, { terrain: null }, []],
    ['O without a fix', { sorte: 'terrain' }, { states: {} }, ['No position for ROV 1 yet']],
    ['I under a vehicle no longer listed', { sorte: 'absolute', vehicleId: 'gone' }, {}, ['No position for Vehicle yet']],
  ])('%s refuses and creates nothing', async (_, demande, options, notices) => {
    const w = world(options);
    await w.mark(demande);
    expect(w.shown).toEqual(notices);
    expect(w.created).toEqual([]);
    expect(w.tracker.retenir(1)).toBe(false);
  });

  it.each<[string, MarquerPoint, number | null, number, string, string, string]>([
    ['O over the seabed', { sorte: 'terrain' }, -35, -35, 'seabed', '2026-05-01T09:59:58.500Z', 'POI 001 dropped under ROV 1 · 1–9 to set its type'],
    ['O off the grid', { sorte: 'terrain' }, null, -30.6, 'seabed', '2026-05-01T09:59:58.500Z', 'POI 001 dropped under ROV 1 · 1–9 to set its type'],
    ['I over the seabed', { sorte: 'absolute' }, -35, -30.6, 'vehicle', '2026-05-01T09:59:58.500Z', 'POI 001 dropped at ROV 1, 31 m · 1–9 to set its type'],
    ['the watch on the seabed', { sorte: 'terrain', veille: true }, -35, -35, 'seabed', '2026-05-01T09:59:58.500Z', 'POI 001 dropped under ROV 1 · 1–9 to set its type'],
    ['the watch at the vehicle', { sorte: 'absolute', veille: true }, null, -30.6, 'vehicle', '2026-05-01T09:59:58.500Z', 'POI 001 dropped at ROV 1, 31 m · 1–9 to set its type'],
  ])('%s', async (_, demande, seabed, elevation, origin, recordedAt, notice) => {
    const w = world({ seabed });
    await w.mark(demande);
    expect(w.created).toEqual([
      {
        projectId: 'p1', latitude: 43, longitude: 5, elevation, terrainElevation: seabed, sourceDatasetId: 't1', name: 'POI 001',
        verticalMode: demande.sorte, vehicleId: 'rov', origin, status: 'review', recordedAt, folderId: 'f1', color: '#a3acb9',
      },
    ]);
    expect(w.shown).toEqual([notice]);
    expect(w.listed.map((p) => p.name)).toEqual(['POI 001']);
    expect(w.deps.clearChoice).toHaveBeenCalled();
  });

  it('from the cockpit: its own state and vehicle, key M at the time of the mark, and no notice', async () => {
    vi.useFakeTimers({ now: Date.parse('2026-05-01T11:00:00Z'), toFake: ['Date'] });
    try {
      const w = world({ states: {}, video: true });
      await w.mark({ sorte: 'terrain', cockpit: { vehicleId: 'rov2', etat: state({ lat: 44, depth: 12 }) } });
      expect(w.created[0]).toMatchObject({ latitude: 44, vehicleId: 'rov2', origin: 'cockpit', recordedAt: '2026-05-01T11:00:00.000Z', elevation: -35 });
      expect(w.attached).toHaveLength(1);
      expect(w.shown).toEqual([]);
    } finally {
      vi.useRealTimers();
    }
  });

  it('gives three quick presses of I three names before the first is saved, and a failed save releases its name', async () => {
    const saves = [deferred<Poi>(), deferred<Poi>(), deferred<Poi>()];
    let call = 0;
    const w = world({ createPoi: () => saves[call++].promise });
    const marks = [w.mark({ sorte: 'absolute' }), w.mark({ sorte: 'absolute' }), w.mark({ sorte: 'absolute' })];
    expect(w.created.map((f) => f.name)).toEqual(['POI 001', 'POI 002', 'POI 003']);
    saves[1].reject(new Error('disk full'));
    saves[0].resolve({ id: 'a', name: 'POI 001' } as Poi);
    saves[2].resolve({ id: 'c', name: 'POI 003' } as Poi);
    await Promise.all(marks);
    expect(w.shown.at(-1)).toBe("Couldn't drop the point · disk full");
    // The listed names leave the held ones as the list takes them; the failed one was let go.
    expect([...w.held]).toEqual([]);
    expect(w.listed.map((p) => p.name)).toEqual(['POI 001', 'POI 003']);
  });

  it('goes under the followed vehicle from the watch, else the first ROV with a fix', async () => {
    const fixes = { boat: state({ lat: 1 }), rov2: state({ lat: 2 }) };
    const followed = world({ states: fixes, selected: 'boat' });
    await followed.mark({ sorte: 'terrain', veille: true });
    const picked = world({ states: fixes, selected: 'rov' });
    await picked.mark({ sorte: 'terrain', veille: true });
    expect([followed.created[0]?.vehicleId, picked.created[0]?.vehicleId]).toEqual(['boat', 'rov2']);
    expect(picked.shown).toEqual(['POI 001 dropped under ROV 2 · 1–9 to set its type']);
  });
});

describe('the camera frame of a drop', () => {
  it('is captioned, stored and attached, and the notice says so', async () => {
    const w = world({ video: true, seabed: -35 });
    await w.mark({ sorte: 'terrain' });
    expect(w.captions[0].slice(0, 3)).toEqual(['ROV 1', '43.000000 deg   5.000000 deg', 'Depth 35.0 m   Alt 4.4 m   Heading 90°']);
    expect(w.captions[0][3]).toMatch(/^01\/05\/2026, \d\d:59:58$/);
    expect(w.deps.storeBytes).toHaveBeenCalledWith('p1', 'id-POI 001', Uint8Array.of(0xff, 0xd8, 1, 2), 'jpg');
    expect(w.attached).toEqual([
      expect.objectContaining({ poiId: 'id-POI 001', type: 'photo', originalFilename: 'POI 001.jpg', mimeType: 'image/jpeg', projectPath: 'projects/p1/media/poi/id-POI 001/x.jpg' }),
    ]);
    expect(w.shown).toEqual(['POI 001 dropped under ROV 1 · 1–9 to set its type', 'POI 001 dropped under ROV 1 · photo attached · 1–9 to set its type']);
  });

  it('leaves a newer notice in place', async () => {
    const frame = deferred<Uint8Array | null>();
    const w = world({ video: true, grabFrame: () => frame.promise });
    const mark = w.mark({ sorte: 'absolute' });
    await vi.waitFor(() => expect(w.listed).toHaveLength(1));
    w.deps.afficher('POI 001 · Wreck');
    frame.resolve(Uint8Array.of(0xff, 0xd8));
    await mark;
    expect(w.attached).toHaveLength(1);
    expect(w.shown.at(-1)).toBe('POI 001 · Wreck');
  });

  it.each<[string, Options]>([
    ['a grab that fails', { grabFrame: async () => Promise.reject(new Error('no preview')) }],
    ['an attachment row that fails', { createAttachment: async () => Promise.reject(new Error('locked')) }],
  ])('%s keeps the point and its notice, and logs', async (_, options) => {
    const logged = vi.spyOn(console, 'error').mockImplementation(() => undefined);
    const w = world({ video: true, ...options });
    await w.mark({ sorte: 'terrain' });
    expect(w.listed).toHaveLength(1);
    expect(w.attached).toEqual([]);
    expect(w.shown).toEqual(['POI 001 dropped under ROV 1 · 1–9 to set its type']);
    expect(logged).toHaveBeenCalledWith(FRAME_NOT_ATTACHED, expect.any(Error));
    // A file stored without its row does not stay behind.
    expect(vi.mocked(w.deps.discardStored).mock.calls.length).toBe(vi.mocked(w.deps.storeBytes).mock.calls.length);
  });

  it('is not grabbed without a camera previewed', async () => {
    const grab = vi.fn(async () => Uint8Array.of(1));
    const w = world({ grabFrame: grab });
    await w.mark({ sorte: 'terrain' });
    expect(grab).not.toHaveBeenCalled();
  });
});
