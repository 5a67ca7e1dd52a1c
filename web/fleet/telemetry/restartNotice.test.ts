import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { FakeUdpLink } from '../udp/testing/fakeUdpLink';
import { readLinksOn, saveLinksOn } from './linksOn';
import { RestartNotice } from './restartNotice';
import { VehicleManager } from './vehicleManager';

class MemoryStorage {
  items = new Map<string, string>();
  getItem = (k: string) => this.items.get(k) ?? null;
  setItem = (k: string, v: string) => void this.items.set(k, v);
  removeItem = (k: string) => void this.items.delete(k);
}

const KEY = 'velmora.liaisons.p1';
let link: FakeUdpLink;
let storage: MemoryStorage;
let fleet: VehicleManager;
const transports: Record<string, number> = { a: 29500, b: 29501, c: 29502 };
const transportOf = async (id: string) => ({ kind: 'udp' as const, bindAddress: '127.0.0.1', port: transports[id] });

beforeEach(() => {
  vi.useFakeTimers();
  link = new FakeUdpLink();
  storage = new MemoryStorage();
  fleet = new VehicleManager(() => null, () => null, { link });
  for (const id of ['a', 'b', 'c']) fleet.addVehicle({ id });
});
afterEach(() => vi.useRealTimers());

describe('links kept on', () => {
  it('stores only non-demo vehicles whose link is on, and removes the key when none is', async () => {
    await fleet.getRuntime('a')!.telemetrySource.start('0.0.0.0', 29500);
    await fleet.getRuntime('b')!.telemetrySource.start('0.0.0.0', 29501);
    fleet.getRuntime('b')!.telemetrySource.setDemoProvider(() => null as never);
    saveLinksOn('p1', fleet, storage);
    expect(storage.items.get(KEY)).toBe('["a"]');
    await fleet.getRuntime('a')!.telemetrySource.stop();
    saveLinksOn('p1', fleet, storage);
    expect(storage.items.has(KEY)).toBe(false);
  });

  it.each([
    ['["a","a",3,null,"b"]', ['a', 'b']],
    ['{"a":1}', []],
    ['not json', []],
    [null, []],
  ])('reads %j as %j', (stored, ids) => {
    if (stored !== null) storage.items.set(KEY, stored);
    expect(readLinksOn('p1', storage)).toEqual(ids);
  });

  it('treats a storage that throws as empty', () => {
    const broken = { getItem: () => { throw new Error('denied'); }, setItem: () => { throw new Error('full'); }, removeItem: () => undefined };
    expect(readLinksOn('p1', broken)).toEqual([]);
    expect(() => saveLinksOn('p1', fleet, broken)).not.toThrow();
  });
});

describe('the restart notice', () => {
  it('offers neither deleted vehicles nor links that came on, and restarts the rest with their saved transport', async () => {
    storage.items.set(KEY, JSON.stringify(['a', 'b', 'gone']));
    const notice = new RestartNotice({ projectId: 'p1', fleet, transportOf, storage });
    expect(notice.getView()).toEqual({
      text: '2 links were on when this project was closed.', restartLabel: 'Restart them', notNowLabel: 'Not now', vehicleIds: ['a', 'b'],
    });
    await fleet.getRuntime('b')!.telemetrySource.start('0.0.0.0', 29501);
    const changed = vi.fn();
    notice.subscribe(changed);
    vi.advanceTimersByTime(1000);
    expect(changed).toHaveBeenCalledOnce();
    expect(notice.getView()).toMatchObject({ text: '1 link was on when this project was closed.', restartLabel: 'Restart it', vehicleIds: ['a'] });
    // A link that came on stays dropped even once it is off again.
    await fleet.getRuntime('b')!.telemetrySource.stop();
    vi.advanceTimersByTime(1000);
    expect(notice.getView()?.vehicleIds).toEqual(['a']);

    await notice.restart();
    expect(link.calls).toContain('start 127.0.0.1:29500');
    expect(notice.getView()).toBeNull();
    expect(storage.items.get(KEY)).toBe('["a"]');
    notice.dispose();
  });

  it('skips a link that fails to restart and stays hidden for the window', async () => {
    storage.items.set(KEY, JSON.stringify(['a', 'c']));
    const notice = new RestartNotice({ projectId: 'p1', fleet, transportOf, storage });
    link.startFailure = 'Failed to bind 127.0.0.1:29500: Address already in use (os error 98)';
    await notice.restart();
    expect(link.calls).toEqual(['start 127.0.0.1:29500', 'start 127.0.0.1:29502']);
    expect(storage.items.get(KEY)).toBe('["c"]');
    vi.advanceTimersByTime(5000);
    expect(notice.getView()).toBeNull();
  });

  it('forgets the old list on "Not now"', () => {
    storage.items.set(KEY, JSON.stringify(['a']));
    const notice = new RestartNotice({ projectId: 'p1', fleet, transportOf, storage });
    notice.notNow();
    expect(notice.getView()).toBeNull();
    expect(storage.items.has(KEY)).toBe(false);
  });
});

describe('the vehicle manager', () => {
  it('refuses a second runtime for one id, keeps insertion order, and stops what it removes', async () => {
    expect(() => fleet.addVehicle({ id: 'b' })).toThrow('VehicleManager.addVehicle: vehicle "b" already exists.');
    expect(fleet.getVehicleIds()).toEqual(['a', 'b', 'c']);
    const a = fleet.getRuntime('a')!;
    await a.telemetrySource.start('0.0.0.0', 29500);
    a.broadcaster.start({ targetHost: '127.0.0.1', targetPort: 29501, sendRateHz: 1 });
    fleet.removeVehicle('a');
    fleet.removeVehicle('nobody');
    expect([a.broadcaster.isRunning(), fleet.getRuntime('a'), link.calls.at(-1)]).toEqual([false, undefined, 'stop 29500']);
    fleet.dispose();
    expect(fleet.getVehicleIds()).toEqual(['b', 'c']);
  });
});
