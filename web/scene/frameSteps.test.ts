import { describe, expect, it, vi } from 'vitest';
import { FRAME_STEPS, FrameSteps, type FrameStepName } from './frameSteps';

const fillable = FRAME_STEPS.filter((s) => !('own' in s)).map((s) => s.name as FrameStepName);
const frameAt = (now: number) => ({ now, frameTimeMs: 16, dt: 0.016 });

describe('FrameSteps', () => {
  it('holds the 25 steps, the loop its own first three and the last', () => {
    expect(FRAME_STEPS).toHaveLength(25);
    expect(FRAME_STEPS.map((s) => 'own' in s)).toEqual([true, true, true, ...Array(21).fill(false), true]);
    // The no-terrain grid sizes itself from what vehicles and ghosts collect in the same frame.
    const names = FRAME_STEPS.map((s) => s.name);
    expect(names.indexOf('noTerrainGrid')).toBeGreaterThan(names.indexOf('ghosts'));
    expect(names.indexOf('ghosts')).toBeGreaterThan(names.indexOf('vehicles'));
    expect(names.at(-2)).toBe('draw');
  });

  it('runs the bodies in the table order whatever order they were defined in', () => {
    const steps = new FrameSteps();
    const ran: string[] = [];
    for (const name of [...fillable].reverse()) steps.define(name, () => ran.push(name));
    steps.run(frameAt(0));
    expect(ran).toEqual(fillable);
  });

  it('runs the four throttled steps at most every 150 ms', () => {
    const steps = new FrameSteps();
    const counts = new Map<string, number>();
    for (const name of fillable) steps.define(name, () => counts.set(name, (counts.get(name) ?? 0) + 1));
    for (let now = 0; now < 1000; now += 16) steps.run(frameAt(now));
    const throttled = [...counts].filter(([, n]) => n < 63).map(([name]) => name);
    expect(throttled.sort()).toEqual(['adaptiveGrid', 'levelOfDetail', 'noTerrainGrid']);
    expect(counts.get('levelOfDetail')).toBe(7);
    expect(counts.get('fog')).toBe(63);
  });

  it('keeps running the others when one throws and logs it once', () => {
    const log = vi.fn();
    const steps = new FrameSteps(log);
    const ran: string[] = [];
    steps.define('vehicles', () => {
      throw new Error('no model');
    });
    steps.define('ghosts', () => ran.push('ghosts'));
    steps.define('draw', () => ran.push('draw'));
    for (let i = 0; i < 10; i++) steps.run(frameAt(i * 16));
    expect(ran).toHaveLength(20);
    expect(log).toHaveBeenCalledTimes(1);
    expect(log.mock.calls[0][0]).toContain('"vehicles"');
    expect(log.mock.calls[0][1]).toEqual(new Error('no model'));
  });

  it('logs again when a step that recovered fails anew', () => {
    const log = vi.fn();
    const steps = new FrameSteps(log);
    let fail = true;
    steps.define('coverage', () => {
      if (fail) throw new Error('lost');
    });
    steps.run(frameAt(0));
    steps.run(frameAt(16));
    fail = false;
    steps.run(frameAt(32));
    fail = true;
    steps.run(frameAt(48));
    expect(log).toHaveBeenCalledTimes(2);
  });
});
