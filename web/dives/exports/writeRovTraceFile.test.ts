import { existsSync, readFileSync, statSync } from 'node:fs';
import { afterAll, beforeEach, describe, expect, it, vi } from 'vitest';
import { nodeHost } from '../../data/testing';
import { makeTrace, samples } from '../testing/traceFixtures';
import { writeRovTraceFile } from './writeRovTraceFile';

const reveal = vi.hoisted(() => ({ calls: [] as string[][], fail: false }));

vi.mock('../../shell/bridge', async () => ({
  ...(await import('../../data/testing')).bridgeOnNode(),
  revealItemInDir: async (paths: string | string[]) => {
    reveal.calls.push(Array.isArray(paths) ? paths : [paths]);
    if (reveal.fail) throw 'No file manager could be started (os error 2)';
  },
}));
afterAll(() => nodeHost.reset());
beforeEach(() => {
  reveal.calls = [];
  reveal.fail = false;
});

const trace = makeTrace({ id: '7', name: 'Dive #1', points: samples(Date.UTC(2026, 2, 5, 14, 7), 3) });

describe('writeRovTraceFile', () => {
  it('makes the exports folder, writes the file and shows it', async () => {
    const relative = await writeRovTraceFile('p1', 'Étang / Nord', trace);
    expect(relative).toBe('projects/p1/exports/trace_Dive_1_7.json');
    const onDisk = nodeHost.appDataPath(relative);
    expect(statSync(nodeHost.appDataPath('projects/p1/exports')).isDirectory()).toBe(true);
    const file = JSON.parse(readFileSync(onDisk, 'utf8'));
    expect(file).toMatchObject({ format: 'ROVTrace', project: 'Étang / Nord', traceName: 'Dive #1', pointCount: 3 });
    // The application data folder joined with "/" and the relative path.
    expect(reveal.calls).toEqual([[`${nodeHost.appDataPath('')}/${relative}`]]);
  });

  it('answers the path when the file manager cannot show it', async () => {
    reveal.fail = true;
    await expect(writeRovTraceFile('p2', 'Project', trace)).resolves.toBe('projects/p2/exports/trace_Dive_1_7.json');
    expect(existsSync(nodeHost.appDataPath('projects/p2/exports/trace_Dive_1_7.json'))).toBe(true);
    expect(reveal.calls).toHaveLength(1);
  });

  it('refuses a track id that would leave the exports folder', async () => {
    await expect(writeRovTraceFile('p3', 'Project', { ...trace, id: '../x' })).rejects.toThrow('Invalid identifier for a project path');
    expect(existsSync(nodeHost.appDataPath('projects/p3'))).toBe(false);
    expect(reveal.calls).toEqual([]);
  });
});
