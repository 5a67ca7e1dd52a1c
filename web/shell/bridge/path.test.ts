import { describe, expect, it } from 'vitest';
import * as path from './path';
import { useFakeHost } from './testing/fakeHost';

// The host answers every call with a fixed folder.
const host = useFakeHost(() => ({ ok: true, value: '/answer' }));

describe('path calls', () => {
  it.each([
    { name: 'appDataDir', call: path.appDataDir, directory: 'AppData' },
    { name: 'appLocalDataDir', call: path.appLocalDataDir, directory: 'AppLocalData' },
    { name: 'appConfigDir', call: path.appConfigDir, directory: 'AppConfig' },
    { name: 'appCacheDir', call: path.appCacheDir, directory: 'AppCache' },
    { name: 'appLogDir', call: path.appLogDir, directory: 'AppLog' },
    { name: 'resourceDir', call: path.resourceDir, directory: 'Resource' },
    { name: 'documentDir', call: path.documentDir, directory: 'Document' },
    { name: 'homeDir', call: path.homeDir, directory: 'Home' },
    { name: 'tempDir', call: path.tempDir, directory: 'Temp' },
  ])('$name asks for the $directory folder', async ({ call, directory }) => {
    await expect(call()).resolves.toBe('/answer');
    expect(host.calls).toEqual([{ cmd: 'plugin:path|resolve_directory', args: { directory } }]);
  });

  it.each([
    { call: () => path.join('/data', 'projects', 'p1'), cmd: 'join', args: { paths: ['/data', 'projects', 'p1'] } },
    { call: () => path.resolve('a', '../b'), cmd: 'resolve', args: { paths: ['a', '../b'] } },
    { call: () => path.basename('/a/b.mp4'), cmd: 'basename', args: { path: '/a/b.mp4' } },
    { call: () => path.basename('/a/b.mp4', '.mp4'), cmd: 'basename', args: { path: '/a/b.mp4', ext: '.mp4' } },
    { call: () => path.resolveDirectory(path.BaseDirectory.AppData, 'projects'), cmd: 'resolve_directory', args: { directory: 'AppData', path: 'projects' } },
  ])('$cmd sends $args', async ({ call, cmd, args }) => {
    await call();
    expect(host.calls).toEqual([{ cmd: `plugin:path|${cmd}`, args }]);
  });
});
