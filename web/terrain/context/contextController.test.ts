import { truncateSync } from 'node:fs';
import { afterAll, afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { gebcoElevationPath } from '../../data';
import { nodeHost } from '../../data/testing';
import type { GeoBounds } from '../elevationGrid';
import { gebcoGridOf, surveyGrid, tileSurvey } from '../fixture/contextSurvey';
import type { GebcoGrid } from '../gebco/gebcoGrid';
import { gebcoContextBounds } from './contextBounds';
import { loadGebcoContextCache, saveGebcoContextCache } from './contextCache';
import { GebcoContextController, defaultServices, type ContextInputs } from './contextController';
import { statusLine } from './contextTexts';
import type { GebcoContextScene } from './contextTypes';

vi.mock('../../shell/bridge', async () => (await import('../../data/testing')).bridgeOnNode());
afterAll(() => nodeHost.reset());

const survey = tileSurvey(surveyGrid({ lonMin: 5, latMin: 43, width: 201, height: 141, step: 0.0001, elevation: () => -200 }));
const gridAround = (b: GeoBounds): GebcoGrid => {
  const step = 0.004;
  const width = Math.max(2, Math.round((b.lonMax - b.lonMin) / step) + 1);
  const height = Math.max(2, Math.round((b.latMax - b.latMin) / step) + 1);
  return gebcoGridOf(b.lonMin, b.latMin, width, height, step, () => -250);
};

function recordingScene() {
  const calls: [string, ...unknown[]][] = [];
  const scene: GebcoContextScene = {
    setGebcoReferenceLayer: (id) => calls.push(['reference', id]),
    setGebcoContextMesh: (mesh) => calls.push(['mesh', mesh.triangleCount]),
    setGebcoColorMode: (mode) => calls.push(['colour', mode]),
    setGebcoOpacity: (o) => calls.push(['opacity', o]),
    setGebcoContextVisible: (v) => calls.push(['visible', v]),
  };
  return { scene, calls, meshes: () => calls.filter((c) => c[0] === 'mesh').length };
}

let next = 0;
function setup(options: { fetch?: (b: GeoBounds) => Promise<GebcoGrid> } = {}) {
  const projectId = `ctx${++next}`;
  const fetched: GeoBounds[] = [];
  const fetchGrid = vi.fn(options.fetch ?? (async (b: GeoBounds) => gridAround(b)));
  const services = defaultServices(async (b) => {
    fetched.push(b);
    return fetchGrid(b);
  });
  const controller = new GebcoContextController(services);
  const recorder = recordingScene();
  const inputs: ContextInputs = {
    sceneManager: recorder.scene,
    projectId,
    primaryLayerId: 'survey',
    primaryMetadata: { lonRange: survey.lonRange, latRange: survey.latRange },
    primaryMesh: survey.mesh,
    projector: survey.projector,
    visible: true,
  };
  return { projectId, controller, fetched, fetchGrid, services, inputs, ...recorder };
}

const boundsAt = (km: number) => gebcoContextBounds(survey.lonRange, survey.latRange, km * 1000, survey.projector);
const settle = () => vi.advanceTimersByTimeAsync(150);

beforeEach(() => vi.useFakeTimers());
afterEach(() => vi.useRealTimers());

describe('the surrounding-seabed panel state', () => {
  it('loads from the cache only at start and never downloads by itself', async () => {
    const t = setup();
    t.controller.setInputs(t.inputs);
    await settle();
    expect([t.controller.state.status, t.fetched.length]).toEqual(['idle', 0]);
  });

  it('treats an elevation file one float short as no cache and stays idle', async () => {
    const t = setup();
    await saveGebcoContextCache(t.projectId, gridAround(boundsAt(20)), 20);
    const file = nodeHost.appDataPath(gebcoElevationPath(t.projectId));
    truncateSync(file, (await import('node:fs')).statSync(file).size - 4);
    t.controller.setInputs(t.inputs);
    await settle();
    expect([t.controller.state.status, t.controller.state.hasCache, t.fetched.length]).toEqual(['idle', false, 0]);
  });

  it('uses a cached 20 km grid, offers Apply after 35 is typed, and Apply downloads 35 km over the cache', async () => {
    const t = setup();
    await saveGebcoContextCache(t.projectId, gridAround(boundsAt(20)), 20);
    t.controller.setInputs(t.inputs);
    await settle();
    expect(statusLine(t.controller.state)).toMatchObject({ text: 'Loaded · cached', action: null });
    expect(t.calls.slice(0, 2)).toEqual([['reference', 'survey'], ['mesh', expect.any(Number)]]);

    t.controller.setMargin(35);
    await settle();
    expect(t.fetched).toHaveLength(0);
    expect(statusLine(t.controller.state)).toMatchObject({ text: 'Loaded · cached', action: 'Apply' });

    await Promise.all([t.controller.load({ force: true }), settle()]);
    expect(t.fetched).toEqual([boundsAt(35)]);
    expect(t.controller.state).toMatchObject({ status: 'ready', loadedMarginKm: 35, hasCache: true });
    expect((await loadGebcoContextCache(t.projectId))?.marginKm).toBe(35);
  });

  it('reports the statuses of a download in order', async () => {
    const t = setup();
    const seen: string[] = [];
    t.controller.subscribe(() => seen.at(-1) !== t.controller.state.status && seen.push(t.controller.state.status));
    t.controller.setInputs(t.inputs);
    await settle();
    await Promise.all([t.controller.load(), settle()]);
    expect(seen).toEqual(['idle', 'downloading', 'processing', 'ready']);
  });

  it('ignores a second load while one runs', async () => {
    let release: (g: GebcoGrid) => void = () => {};
    const t = setup({ fetch: () => new Promise((resolve) => (release = resolve)) });
    t.controller.setInputs(t.inputs);
    await settle();
    const first = t.controller.load();
    await vi.advanceTimersByTimeAsync(0);
    void t.controller.load();
    void t.controller.load({ force: true });
    release(gridAround(boundsAt(20)));
    await Promise.all([first, settle()]);
    expect(t.fetchGrid).toHaveBeenCalledTimes(1);
  });

  it('lets the newest rebuild win and rebuilds only when the edge blend changes', async () => {
    const t = setup();
    t.controller.setInputs(t.inputs);
    await settle();
    await Promise.all([t.controller.load(), settle()]);
    const before = t.meshes();
    t.controller.setEdgeBlend(2);
    t.controller.setEdgeBlend(5);
    t.controller.setEdgeBlend(80);
    expect(t.controller.state.rebuilding).toBe(true);
    await settle();
    expect([t.meshes() - before, t.controller.state.edgeBlendKm, t.controller.state.status]).toEqual([1, 50, 'ready']);
  });

  it('draws under the survey with "Hide under survey" off', async () => {
    const t = setup();
    t.controller.setInputs(t.inputs);
    await settle();
    await Promise.all([t.controller.load(), settle()]);
    const cut = t.calls.filter((c) => c[0] === 'mesh').at(-1)![1] as number;
    t.controller.setHideUnderSurvey(false);
    await settle();
    const whole = t.calls.filter((c) => c[0] === 'mesh').at(-1)![1] as number;
    const g = t.controller.state.grid!;
    expect(whole).toBe(2 * (g.gridWidth - 1) * (g.gridHeight - 1));
    expect(cut).toBeLessThan(whole);
  });

  it('ends an oversized margin in error with the native text', async () => {
    const t = setup({ fetch: () => Promise.reject('Reduce the context margin.') });
    t.controller.setInputs(t.inputs);
    await settle();
    t.controller.setMargin(200);
    await Promise.all([t.controller.load(), settle()]);
    expect(statusLine(t.controller.state)).toMatchObject({ tone: 'danger', text: 'Could not load — Reduce the context margin.', action: 'Retry' });
  });

  it('keeps the surface drawn but reports an error when the cache cannot be written', async () => {
    const t = setup();
    t.services.saveCache = () => Promise.reject(new Error('Disk full'));
    t.controller.setInputs(t.inputs);
    await settle();
    await Promise.all([t.controller.load(), settle()]);
    expect([t.meshes(), t.controller.state.status, t.controller.state.error]).toEqual([1, 'error', 'Disk full']);
  });

  it('deletes the cached copy', async () => {
    const t = setup();
    await saveGebcoContextCache(t.projectId, gridAround(boundsAt(20)), 20);
    t.controller.setInputs(t.inputs);
    await settle();
    await t.controller.deleteCachedCopy();
    expect(t.controller.state.hasCache).toBe(false);
    expect(await loadGebcoContextCache(t.projectId)).toBeNull();
  });

  it('starts over on another project and loads its cache', async () => {
    const t = setup();
    t.controller.setInputs(t.inputs);
    await settle();
    await Promise.all([t.controller.load(), settle()]);
    const other = setup();
    await saveGebcoContextCache(other.projectId, gridAround(boundsAt(12)), 12);
    t.controller.setInputs({ ...t.inputs, projectId: other.projectId });
    await settle();
    expect(t.controller.state).toMatchObject({ status: 'ready', marginKm: 12, loadedMarginKm: 12, hasCache: true });
  });

  it('follows the viewer asking for a load only when nothing is loaded', async () => {
    const t = setup();
    t.controller.setInputs(t.inputs);
    await settle();
    t.controller.requestLoad();
    await settle();
    t.controller.requestLoad();
    await settle();
    expect(t.fetchGrid).toHaveBeenCalledTimes(1);
  });
});
