import { isWorkStage, type WorkStage } from './stages';

export const LAST_STAGE_KEY_PREFIX = 'velmora.derniere-etape.';

export type StorageReader = (key: string) => string | null;
export type StorageWriter = (key: string, value: string) => void;

// Storage can throw (private mode, quota, disabled); a lost memory of the
// last stage is harmless, so failures are swallowed.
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

export function readLastStage(projectId: string, read: StorageReader = localReader): WorkStage | null {
  let value: string | null;
  try {
    value = read(LAST_STAGE_KEY_PREFIX + projectId);
  } catch {
    return null;
  }
  return isWorkStage(value) ? value : null;
}

export function writeLastStage(projectId: string, stage: WorkStage, write: StorageWriter = localWriter): void {
  try {
    write(LAST_STAGE_KEY_PREFIX + projectId, stage);
  } catch {
    // ignored on purpose
  }
}
