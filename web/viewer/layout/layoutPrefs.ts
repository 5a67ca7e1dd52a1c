// The column and relative-navigation preferences, shared by all projects.
import type { StorageReader, StorageWriter, WorkStage } from '../../shell';
import { clampFraction, FRACTION_DEFAULT } from './columnLayout';

export const COLUMN_OPEN_KEY_PREFIX = 'velmora.colonne.';
export const COLUMN_FRACTION_KEY = 'velmora.colonne-part';
export const RELNAV_TABLE_KEY = 'velmora.relnav.tableau';

const COLUMN_STAGES: readonly WorkStage[] = ['preparer', 'surveiller', 'rapport'];
const OPEN_BY_DEFAULT: Record<WorkStage, boolean> = { preparer: false, surveiller: true, rapport: false };

// Storage can throw (private mode, quota, disabled); a lost preference only brings back the default.
const localReader: StorageReader = (key) => {
  try {
    return window.localStorage.getItem(key);
  } catch {
    return null;
  }
};

const localWriter: StorageWriter = (key, value) => {
  try {
    window.localStorage.setItem(key, value);
  } catch {
    // ignored on purpose
  }
};

function flag(text: string | null): boolean | null {
  if (text === '1') return true;
  if (text === '0') return false;
  return null;
}

export function readColumnFraction(read: StorageReader = localReader): number {
  const text = read(COLUMN_FRACTION_KEY);
  if (text === null || text.trim() === '') return FRACTION_DEFAULT;
  return clampFraction(Number(text));
}

export function writeColumnFraction(fraction: number, write: StorageWriter = localWriter): void {
  write(COLUMN_FRACTION_KEY, String(clampFraction(fraction)));
}

export function readColumnOpenByStage(read: StorageReader = localReader): Record<WorkStage, boolean> {
  const open = { ...OPEN_BY_DEFAULT };
  for (const stage of COLUMN_STAGES) open[stage] = flag(read(COLUMN_OPEN_KEY_PREFIX + stage)) ?? OPEN_BY_DEFAULT[stage];
  return open;
}

export function writeColumnOpen(stage: WorkStage, open: boolean, write: StorageWriter = localWriter): void {
  write(COLUMN_OPEN_KEY_PREFIX + stage, open ? '1' : '0');
}

export function readRelnavTablePref(read: StorageReader = localReader): boolean {
  return flag(read(RELNAV_TABLE_KEY)) ?? false;
}

export function writeRelnavTablePref(pinned: boolean, write: StorageWriter = localWriter): void {
  write(RELNAV_TABLE_KEY, pinned ? '1' : '0');
}
