import { describe, expect, it } from 'vitest';
import * as fs from './fs';
import { BaseDirectory } from './fs';
import { useFakeHost } from './testing/fakeHost';

// The host answers each call the way the native plug-in does.
const host = useFakeHost();

const data = { baseDir: BaseDirectory.AppData };

describe('fs calls', () => {
  it.each([
    { call: () => fs.readTextFile('p/project.json', data), cmd: 'read_text_file', args: { path: 'p/project.json', options: data } },
    { call: () => fs.writeTextFile('p/a.json', '{}', { ...data, append: true }), cmd: 'write_text_file', args: { path: 'p/a.json', data: '{}', options: { ...data, append: true } } },
    { call: () => fs.exists('/abs/file'), cmd: 'exists', args: { path: '/abs/file', options: {} } },
    { call: () => fs.mkdir('p/traces', { ...data, recursive: true }), cmd: 'mkdir', args: { path: 'p/traces', options: { ...data, recursive: true } } },
    { call: () => fs.remove('p', { ...data, recursive: true }), cmd: 'remove', args: { path: 'p', options: { ...data, recursive: true } } },
    { call: () => fs.readDir('p', data), cmd: 'read_dir', args: { path: 'p', options: data } },
    {
      call: () => fs.rename('a', 'b', { oldPathBaseDir: BaseDirectory.AppCache, newPathBaseDir: BaseDirectory.AppData }),
      cmd: 'rename',
      args: { oldPath: 'a', newPath: 'b', options: { oldPathBaseDir: 'AppCache', newPathBaseDir: 'AppData' } },
    },
    {
      call: () => fs.copyFile('Velmora3-3DAsset/boat.glb', 'p/boat.glb', { fromPathBaseDir: BaseDirectory.Document, toPathBaseDir: BaseDirectory.AppData }),
      cmd: 'copy_file',
      args: { fromPath: 'Velmora3-3DAsset/boat.glb', toPath: 'p/boat.glb', options: { fromPathBaseDir: 'Document', toPathBaseDir: 'AppData' } },
    },
  ])('$cmd sends its path, data and options', async ({ call, cmd, args }) => {
    await call();
    expect(host.calls).toEqual([{ cmd: `plugin:fs|${cmd}`, args }]);
  });

  it('writeFile sends only the bytes of the view it is given', async () => {
    const buffer = Uint8Array.from([9, 8, 7, 6, 5]);
    await fs.writeFile('p/terrain.bin', buffer.subarray(1, 4), data);
    expect(host.calls).toEqual([{ cmd: 'plugin:fs|write_file', args: { path: 'p/terrain.bin', data: [8, 7, 6], options: data } }]);
  });

  it.each([
    { form: 'a byte reply', answer: { ok: true as const, bytes: [0, 128, 255] } },
    { form: 'an array of numbers', answer: { ok: true as const, value: [0, 128, 255] } },
  ])('readFile answers the bytes as a Uint8Array from $form', async ({ answer }) => {
    host.answer = () => answer;
    const bytes = await fs.readFile('p/terrain.bin', data);
    expect(bytes).toBeInstanceOf(Uint8Array);
    expect(Array.from(bytes)).toEqual([0, 128, 255]);
  });

  it.each(['stat', 'lstat'] as const)('%s turns the host times into dates', async (command) => {
    host.answer = () => ({ ok: true, value: { isFile: true, size: 1234, mtime: 1700000000123, atime: 1700000000000, birthtime: null } });
    const info = await fs[command]('p/model.glb', data);
    expect(host.calls[0].cmd).toBe(`plugin:fs|${command}`);
    expect(info.mtime).toEqual(new Date(1700000000123));
    expect(info.atime).toEqual(new Date(1700000000000));
    expect(info.birthtime).toBeNull();
    expect(info.size).toBe(1234);
  });

  it('rejects with the host text unchanged', async () => {
    host.answer = () => ({ ok: false, error: 'forbidden path: /etc/passwd' });
    await expect(fs.readTextFile('/etc/passwd')).rejects.toBe('forbidden path: /etc/passwd');
  });
});
