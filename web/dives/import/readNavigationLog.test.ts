import { readFileSync } from 'node:fs';
import { describe, expect, it, vi } from 'vitest';
import { parseNavigationLog } from './navigationLog';
import { packResult, unpackResult } from './packedResult';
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

describe('the result as it crosses from the worker', () => {
  it('comes back whole, nulls and flags included', () => {
    const result = parseNavigationLog(readFileSync('web/dives/import/testing/subsea_source.csv', 'utf8'));
    const packed = packResult(result);
    expect(unpackResult(structuredClone(packed))).toEqual(result);
    const withChannels = parseNavigationLog(readFileSync('web/dives/import/testing/first_declared_channel.csv', 'utf8'));
    expect(unpackResult(packResult(withChannels))).toEqual(withChannels);
  });
});
