import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { ErreurLocalisation, fetchIpLocation, placeLabel, type LocateDeps, type LookupReply } from './fetchIpLocation';
import { LocateMeController, type LocateState } from './LocateMeController';

const reply = (body: unknown, status = 200): LookupReply => ({ status, body: typeof body === 'string' ? body : JSON.stringify(body) });
const deps = (lookup: () => Promise<LookupReply>, online = true): LocateDeps => ({ lookup, online: () => online });
const never = () => new Promise<LookupReply>(() => {});

async function reasonOf(run: Promise<unknown>) {
  try {
    await run;
    return 'ok';
  } catch (error) {
    expect(error).toBeInstanceOf(ErreurLocalisation);
    return (error as ErreurLocalisation).message;
  }
}

describe('fetchIpLocation', () => {
  it.each([
    ['a network failure keeps its message', () => Promise.reject(new Error('Could not reach the location service')), 'indisponible: Could not reach the location service'],
    ['a reply not OK', () => Promise.resolve(reply('{}', 503)), 'indisponible: HTTP 503'],
    ['a body that is not JSON', () => Promise.resolve(reply('<html>')), 'illisible: not JSON'],
    ['JSON that is not an object', () => Promise.resolve(reply('[1]')), 'illisible: not an object'],
    ['success false with the service message', () => Promise.resolve(reply({ success: false, message: 'Reserved range' })), 'refus: Reserved range'],
    ['no valid position', () => Promise.resolve(reply({ latitude: 91, longitude: 0 })), 'illisible: no valid position'],
    ['a position in numeric texts', () => Promise.resolve(reply({ latitude: '37.7', longitude: '-25.6' })), 'ok'],
  ])('%s', async (_, lookup, expected) => {
    expect(await reasonOf(fetchIpLocation(new AbortController().signal, deps(lookup)))).toBe(expected);
  });

  it('fails offline without asking', async () => {
    const lookup = vi.fn(never);
    expect(await reasonOf(fetchIpLocation(new AbortController().signal, deps(lookup, false)))).toBe('hors-ligne');
    expect(lookup).not.toHaveBeenCalled();
  });

  it('gives up after its own 8 s and on a cancel', async () => {
    vi.useFakeTimers();
    try {
      const late = fetchIpLocation(new AbortController().signal, deps(never));
      const checked = reasonOf(late);
      await vi.advanceTimersByTimeAsync(7999);
      await vi.advanceTimersByTimeAsync(1);
      expect(await checked).toBe('delai');
      const abort = new AbortController();
      const cancelled = reasonOf(fetchIpLocation(abort.signal, deps(never)));
      abort.abort();
      expect(await cancelled).toBe('annule');
    } finally {
      vi.useRealTimers();
    }
  });
});

describe('placeLabel', () => {
  it.each([
    [{ city: 'Ponta Delgada', region: 'Azores', country: 'Portugal' }, 'Near Ponta Delgada, Portugal'],
    [{ region: 'Azores', country: 'Portugal' }, 'Near Azores, Portugal'],
    [{ city: 'Monaco', country: 'monaco' }, 'Near Monaco'],
    [{ city: '  ', country: '' }, 'Approximate location'],
    [{ city: 3, country: null }, 'Approximate location'],
  ])('%o → %s', (fields, label) => {
    expect(placeLabel(fields)).toBe(label);
  });
});

describe('LocateMeController', () => {
  let states: LocateState[];
  const view = () => ({ showMyLocation: vi.fn(), flyTo: vi.fn() });
  beforeEach(() => {
    states = [];
    vi.useFakeTimers();
  });
  afterEach(() => vi.useRealTimers());

  it('shows the reason for 6 s, then clears it', async () => {
    const controller = new LocateMeController((s) => states.push(s), deps(() => Promise.resolve(reply({ success: false }))));
    await controller.press(view());
    expect(states.at(-1)).toEqual({ busy: false, message: "Couldn't find your location: the service can't place this connection." });
    await vi.advanceTimersByTimeAsync(5999);
    expect(states.at(-1)?.message).not.toBeNull();
    await vi.advanceTimersByTimeAsync(1);
    expect(states.at(-1)).toEqual({ busy: false, message: null });
  });

  it('ignores a press while looking up and reuses a found place', async () => {
    let answer!: (r: LookupReply) => void;
    const lookup = vi.fn(() => new Promise<LookupReply>((resolve) => (answer = resolve)));
    const controller = new LocateMeController((s) => states.push(s), deps(lookup));
    const globe = view();
    const first = controller.press(globe);
    await controller.press(globe);
    answer(reply({ latitude: 37.7, longitude: -25.6, city: 'Ponta Delgada', country: 'Portugal' }));
    await first;
    await controller.press(globe);
    expect(lookup).toHaveBeenCalledTimes(1);
    expect(globe.showMyLocation).toHaveBeenCalledTimes(2);
    expect(globe.showMyLocation).toHaveBeenLastCalledWith(-25.6, 37.7, 'Near Ponta Delgada, Portugal');
    expect(globe.flyTo).toHaveBeenLastCalledWith(-25.6, 37.7);
  });

  it('says nothing after leaving the screen, even when the reply comes late', async () => {
    let answer!: (r: LookupReply) => void;
    const controller = new LocateMeController((s) => states.push(s), deps(() => new Promise((resolve) => (answer = resolve))));
    const globe = view();
    const pressed = controller.press(globe);
    controller.dispose();
    answer(reply({ latitude: 1, longitude: 2 }));
    await pressed;
    expect(globe.showMyLocation).not.toHaveBeenCalled();
    expect(states.every((s) => s.message === null)).toBe(true);
  });
});
