import type { UpdateChannel } from './types';

export const UPDATE_CHANNEL_KEY = 'velmora3.updateChannel';
export const UPDATE_OFFERED_KEY = 'velmora3.updateOfferedVersion';

// Storage may throw (disabled, full, private mode): reads fall back, writes are skipped.
function read(storage: Storage, key: string): string | null | undefined {
  try {
    return storage.getItem(key);
  } catch {
    return undefined;
  }
}

function write(storage: Storage, key: string, value: string): void {
  try {
    storage.setItem(key, value);
  } catch {
    // Not stored: the default holds next time.
  }
}

export function readUpdateChannel(storage: Storage, version: string | null): UpdateChannel {
  const stored = read(storage, UPDATE_CHANNEL_KEY);
  if (stored === 'stable' || stored === 'beta') return stored;
  return version !== null && version.includes('-') ? 'beta' : 'stable';
}

export function storeUpdateChannel(storage: Storage, channel: UpdateChannel): void {
  write(storage, UPDATE_CHANNEL_KEY, channel);
}

export function shouldOfferUpdate(storage: Storage, version: string, projectOpen: boolean): boolean {
  if (projectOpen) return false;
  return read(storage, UPDATE_OFFERED_KEY) !== version;
}

export function rememberOfferedVersion(storage: Storage, version: string): void {
  write(storage, UPDATE_OFFERED_KEY, version);
}

const unavailable = new Proxy({} as Storage, {
  get() {
    throw new Error('Local storage is not available');
  },
});

/** The window's local storage; reading it may itself throw where storage is refused. */
export function localStore(): Storage {
  try {
    return window.localStorage ?? unavailable;
  } catch {
    return unavailable;
  }
}
