import { beforeAll, beforeEach, describe, expect, it } from 'vitest';
import scriptText from '../../../src/framework/core/ipc/ipc_script.js?raw';
import * as path from './path';

// The real injected script, with a host that records each call and answers
// with a fixed folder.
let calls: { cmd: string; args: Record<string, unknown> }[] = [];
let seq = 0;

beforeAll(() => {
  const postMessage = (text: string) => {
    const message = JSON.parse(text);
    if (!('id' in message)) {
      return;
    }
    calls.push({ cmd: message.cmd, args: message.args });
    queueMicrotask(() =>
      window.__VELMORA_IPC__!.__receive(JSON.stringify({ seq: seq++, id: message.id, ok: true, value: '/answer' })),
    );
  };
  Object.assign(window, { webkit: { messageHandlers: { velmora: { postMessage } } } });
  new Function(`window.__VELMORA_TRANSPORT__ = "webkit";\n${scriptText}`)();
});

beforeEach(() => {
  calls = [];
});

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
    expect(calls).toEqual([{ cmd: 'plugin:path|resolve_directory', args: { directory } }]);
  });

  it.each([
    { call: () => path.join('/data', 'projects', 'p1'), cmd: 'join', args: { paths: ['/data', 'projects', 'p1'] } },
    { call: () => path.resolve('a', '../b'), cmd: 'resolve', args: { paths: ['a', '../b'] } },
    { call: () => path.basename('/a/b.mp4'), cmd: 'basename', args: { path: '/a/b.mp4' } },
    { call: () => path.basename('/a/b.mp4', '.mp4'), cmd: 'basename', args: { path: '/a/b.mp4', ext: '.mp4' } },
    { call: () => path.resolveDirectory(path.BaseDirectory.AppData, 'projects'), cmd: 'resolve_directory', args: { directory: 'AppData', path: 'projects' } },
  ])('$cmd sends $args', async ({ call, cmd, args }) => {
    await call();
    expect(calls).toEqual([{ cmd: `plugin:path|${cmd}`, args }]);
  });
});
