import { describe, expect, it, vi } from 'vitest';
import { NAVIGATION_LOG_MAX_BYTES, readNavigationLog } from './readNavigationLog';

describe('readNavigationLog', () => {
  it('refuses a file over 256 MB before reading it or starting a worker', async () => {
    const worker = vi.fn();
    vi.stubGlobal('Worker', worker);
    const text = vi.fn();
    const file = { size: NAVIGATION_LOG_MAX_BYTES + 1, text } as unknown as Blob;
    await expect(readNavigationLog(file)).rejects.toThrow(/^the file is larger than 256 MB\.$/);
    expect(worker).not.toHaveBeenCalled();
    expect(text).not.toHaveBeenCalled();
    vi.unstubAllGlobals();
  });
});
