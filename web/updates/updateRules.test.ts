import { describe, expect, it } from 'vitest';
import { downloadFraction, formatDownloadSize, updateErrorText } from './updateTexts';
import { readUpdateChannel, rememberOfferedVersion, shouldOfferUpdate, storeUpdateChannel } from './updateStorage';

function memoryStorage(entries: Record<string, string> = {}): Storage {
  const map = new Map(Object.entries(entries));
  return {
    get length() {
      return map.size;
    },
    key: (i) => [...map.keys()][i] ?? null,
    getItem: (k) => map.get(k) ?? null,
    setItem: (k, v) => void map.set(k, String(v)),
    removeItem: (k) => void map.delete(k),
    clear: () => map.clear(),
  };
}

const throwing: Storage = {
  length: 0,
  key: () => null,
  getItem: () => {
    throw new Error('storage refused');
  },
  setItem: () => {
    throw new Error('storage refused');
  },
  removeItem: () => undefined,
  clear: () => undefined,
};

describe('the update channel', () => {
  it.each([
    ['nothing stored, a release', {}, '3.20.0', 'stable'],
    ['nothing stored, a pre-release', {}, '3.21.0-beta.2', 'beta'],
    ['nothing stored, no version', {}, null, 'stable'],
    ['a stored choice wins', { 'velmora3.updateChannel': 'beta' }, '3.20.0', 'beta'],
    ['the wrong case counts as absent', { 'velmora3.updateChannel': 'Stable' }, '3.21.0-rc.1', 'beta'],
    ['another value counts as absent', { 'velmora3.updateChannel': 'nightly' }, '3.20.0', 'stable'],
  ])('%s', (_, stored, version, expected) => {
    expect(readUpdateChannel(memoryStorage(stored), version)).toBe(expected);
  });

  it('falls back to the default when the storage throws, and a write to it is skipped', () => {
    expect(readUpdateChannel(throwing, '3.21.0-rc.1')).toBe('beta');
    expect(() => storeUpdateChannel(throwing, 'beta')).not.toThrow();
    const storage = memoryStorage();
    storeUpdateChannel(storage, 'beta');
    expect(storage.getItem('velmora3.updateChannel')).toBe('beta');
  });
});

describe('offering a version by itself', () => {
  it('offers a version once, never over an open project', () => {
    const storage = memoryStorage();
    expect(shouldOfferUpdate(storage, '3.21.0', true)).toBe(false);
    expect(shouldOfferUpdate(storage, '3.21.0', false)).toBe(true);
    rememberOfferedVersion(storage, '3.21.0');
    expect(shouldOfferUpdate(storage, '3.21.0', false)).toBe(false);
    expect(shouldOfferUpdate(storage, '3.22.0', false)).toBe(true);
  });

  it('offers when the storage cannot be read, and remembering there is skipped', () => {
    expect(shouldOfferUpdate(throwing, '3.21.0', false)).toBe(true);
    expect(shouldOfferUpdate(throwing, '3.21.0', true)).toBe(false);
    expect(() => rememberOfferedVersion(throwing, '3.21.0')).not.toThrow();
  });
});

const unreachable = (m: string) => `Couldn't reach the update server. Check the internet connection and try again. (${m})`;
const insecure = (m: string) => `The downloaded update failed its security check and was not installed. (${m})`;

describe('updateErrorText', () => {
  it.each([
    ['error sending request: dns error (failed to lookup address information)', unreachable],
    ['Timed Out', unreachable],
    ['request time out', unreachable],
    ['operation timeout after 30 s', unreachable],
    ["Couldn't connect to server", unreachable],
    ['The network is unreachable', unreachable],
    ['The signature verification failed', insecure],
    ['The signature was created with a different key than the one provided', insecure],
    // The unreachable pattern is tried first.
    ['signature file: error sending request', unreachable],
    ['Download request failed with status: 404 Not Found', (m: string) => m],
    ['No update pending.', (m: string) => m],
  ])('%s', (message, expected) => {
    expect(updateErrorText(message)).toBe(expected(message));
    expect(updateErrorText(new Error(message))).toBe(expected(message));
  });
});

describe('download sizes', () => {
  it.each([
    [12_345_678, null, '12.3 MB', null],
    [12_345_678, undefined, '12.3 MB', null],
    [12_345_678, 0, '12.3 MB', null],
    [12_345_678, -5, '12.3 MB', null],
    [12_345_678, 80_000_000, '12.3 MB of 80.0 MB', 12_345_678 / 80_000_000],
    [0, 80_000_000, '0.0 MB of 80.0 MB', 0],
    [90_000_000, 80_000_000, '90.0 MB of 80.0 MB', 1],
  ])('%d of %s', (received, total, text, fraction) => {
    expect(formatDownloadSize(received, total)).toBe(text);
    expect(downloadFraction(received, total)).toBe(fraction);
  });
});
