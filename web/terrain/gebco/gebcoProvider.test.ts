import { beforeAll, beforeEach, describe, expect, it } from 'vitest';
import { bridgeScript as scriptText } from '../../../src/framework/core/ipc/bridgeScript';
import { GEBCO_ATTRIBUTION, GEBCO_DATASET_URL, GEBCO_DISCLAIMER } from './gebcoGrid';
import { GebcoProvider } from './gebcoProvider';

let calls: { cmd: string; args: Record<string, unknown> }[] = [];
let reply: { ok: true; value: unknown } | { ok: false; error: string } = { ok: true, value: null };
let seq = 0;

beforeAll(() => {
  const postMessage = (text: string) => {
    const message = JSON.parse(text);
    if (!('id' in message)) return;
    calls.push({ cmd: message.cmd, args: message.args });
    queueMicrotask(() => window.__VELMORA_IPC__!.__receive(JSON.stringify({ seq: seq++, id: message.id, ...reply })));
  };
  Object.assign(window, { webkit: { messageHandlers: { velmora: { postMessage } } } });
  new Function(`window.__VELMORA_TRANSPORT__ = "webkit";\n${scriptText}`)();
});

beforeEach(() => {
  calls = [];
});

describe('GebcoProvider', () => {
  const subset = {
    latMin: 43.002083333333336, latMax: 43.00625, lonMin: 5.002083333333333, lonMax: 5.010416666666667,
    gridWidth: 3, gridHeight: 2, elevations: [-10, null, -30.5, 12, -5, -7], datasetVersion: 'GEBCO_2026', resolutionArcsec: 15,
  };

  it('asks the native command and builds the grid', async () => {
    reply = { ok: true, value: subset };
    const before = Date.now();
    const grid = await new GebcoProvider().getElevationGrid({ latMin: 43, latMax: 43.007, lonMin: 5, lonMax: 5.011 });
    expect(calls).toEqual([{ cmd: 'gebco_fetch_subset', args: { latMin: 43, latMax: 43.007, lonMin: 5, lonMax: 5.011 } }]);
    expect(grid.bounds).toEqual({ latMin: subset.latMin, latMax: subset.latMax, lonMin: subset.lonMin, lonMax: subset.lonMax });
    expect([grid.gridWidth, grid.gridHeight]).toEqual([3, 2]);
    expect(Array.from(grid.elevations)).toEqual([-10, 0, -30.5, 12, -5, -7]);
    expect(grid.elevationRange).toEqual({ min: -30.5, max: 12 });
    expect(grid.metadata).toEqual({
      source: 'GEBCO', datasetVersion: 'GEBCO_2026', resolutionArcsec: 15, downloadedAtMs: expect.any(Number),
      sourceUrl: GEBCO_DATASET_URL, attribution: GEBCO_ATTRIBUTION, disclaimer: GEBCO_DISCLAIMER,
    });
    expect(Object.keys(grid.metadata)).toEqual(['source', 'datasetVersion', 'resolutionArcsec', 'downloadedAtMs', 'sourceUrl', 'attribution', 'disclaimer']);
    expect(grid.metadata.downloadedAtMs).toBeGreaterThanOrEqual(before);
  });

  it('passes the native text on unchanged', async () => {
    reply = { ok: false, error: 'GEBCO request timed out.' };
    await expect(new GebcoProvider().getElevationGrid({ latMin: 0, latMax: 1, lonMin: 0, lonMax: 1 })).rejects.toBe('GEBCO request timed out.');
  });

  it('names itself', () => {
    const provider = new GebcoProvider();
    expect([provider.id, provider.displayName]).toEqual(['gebco', 'GEBCO']);
  });
});
