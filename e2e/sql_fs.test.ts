import { existsSync, readFileSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { describe, expect, it } from 'vitest';
import { invokeOk, invokeSettled } from './harness/invoke';
import { withHost } from './harness/withHost';

const { host, openPage } = withHost();

describe('the sql and fs plug-ins through the real host', () => {
  it('creates a table, inserts and selects, in velmora3.db of the configuration folder', async () => {
    const page = await openPage('main', host.urls.main);
    const db = 'sqlite:velmora3.db';
    expect(await invokeOk(page, 'plugin:sql|load', { db })).toBe(db);
    expect(
      await invokeOk(page, 'plugin:sql|execute', {
        db,
        query: 'CREATE TABLE poi (id INTEGER PRIMARY KEY, name TEXT NOT NULL, depth REAL, project_id INTEGER REFERENCES poi(id))',
        values: [],
      }),
    ).toEqual([0, 0]);
    expect(
      await invokeOk(page, 'plugin:sql|execute', {
        db,
        query: 'INSERT INTO poi (depth, name) VALUES ($2, $1)',
        values: ['Wreck', 31.5],
      }),
    ).toEqual([1, 1]);
    expect(
      await invokeOk(page, 'plugin:sql|select', { db, query: 'SELECT id, name, depth FROM poi WHERE depth > $1', values: [10] }),
    ).toEqual([{ id: 1, name: 'Wreck', depth: 31.5 }]);
    expect(
      await invokeSettled(page, 'plugin:sql|execute', {
        db,
        query: 'INSERT INTO poi (name, project_id) VALUES ($1, $2)',
        values: ['orphan', 99],
      }),
    ).toEqual({ ok: false, error: 'FOREIGN KEY constraint failed' });
    // Several selects in one call: each its rows or its own error, in order.
    expect(
      await invokeOk(page, 'plugin:sql|select_batch', {
        db,
        statements: [
          { query: 'SELECT name FROM poi WHERE depth > $1', values: [10] },
          { query: 'SELECT name FROM nowhere', values: [] },
          { query: 'SELECT count(*) AS n FROM poi' },
        ],
      }),
    ).toEqual([{ rows: [{ name: 'Wreck' }] }, { error: 'no such table: nowhere' }, { rows: [{ n: 1 }] }]);

    expect(existsSync(path.join(host.home, '.config/com.velmora3.app/velmora3.db'))).toBe(true);
    expect(existsSync(path.join(host.home, '.local/share/com.velmora3.app/velmora3.db'))).toBe(false);
  });

  it('refuses a read outside the file-system scope', async () => {
    const page = await openPage('main', host.urls.main);
    const outside = path.join(host.home, 'outside.txt');
    writeFileSync(outside, 'not for the page');
    expect(await invokeSettled(page, 'plugin:fs|read_text_file', { path: outside, options: {} })).toEqual({
      ok: false,
      error: `forbidden path: ${outside}`,
    });
    expect(
      await invokeSettled(page, 'plugin:fs|read_text_file', {
        path: '../../../outside.txt',
        options: { baseDir: 'AppData' },
      }),
    ).toEqual({
      ok: false,
      error: `forbidden path: ${path.join(host.home, '.local/share/com.velmora3.app')}/../../../outside.txt`,
    });
  });

  it('lets the main page write a file under AppData/projects and read it back', async () => {
    const page = await openPage('main', host.urls.main);
    const appData = { baseDir: 'AppData' };
    await invokeOk(page, 'plugin:fs|mkdir', { path: 'projects/e2e/terrains', options: { ...appData, recursive: true } });
    const text = '{"name":"Reef ü","depth":12.5}';
    await invokeOk(page, 'plugin:fs|write_text_file', { path: 'projects/e2e/project.json', data: text, options: appData });
    expect(await invokeOk(page, 'plugin:fs|read_text_file', { path: 'projects/e2e/project.json', options: appData })).toBe(text);

    const bytes = Array.from({ length: 256 }, (_, i) => i);
    await invokeOk(page, 'plugin:fs|write_file', { path: 'projects/e2e/terrains/t.bin', data: bytes, options: appData });
    // A bare invoke of a byte-returning command resolves a Uint8Array.
    expect(await invokeOk(page, 'plugin:fs|read_file', { path: 'projects/e2e/terrains/t.bin', options: appData })).toEqual(
      Uint8Array.from(bytes),
    );
    expect(await invokeOk(page, 'plugin:fs|read_dir', { path: 'projects/e2e', options: appData })).toEqual([
      { name: 'project.json', isDirectory: false, isFile: true, isSymlink: false },
      { name: 'terrains', isDirectory: true, isFile: false, isSymlink: false },
    ]);

    const onDisk = path.join(host.home, '.local/share/com.velmora3.app/projects/e2e');
    expect(readFileSync(path.join(onDisk, 'project.json'), 'utf8')).toBe(text);
    expect([...readFileSync(path.join(onDisk, 'terrains/t.bin'))]).toEqual(bytes);
  });

  it('lets the video page read project files but neither write them nor use the database', async () => {
    const main = await openPage('main', host.urls.main);
    const appData = { baseDir: 'AppData' };
    await invokeOk(main, 'plugin:fs|mkdir', { path: 'projects/v1/traces/t1', options: { ...appData, recursive: true } });
    await invokeOk(main, 'plugin:fs|write_file', { path: 'projects/v1/traces/t1/video.mp4', data: [0, 0, 0, 24], options: appData });

    const video = await openPage('video', host.urls.video);
    expect(await invokeOk(video, 'plugin:fs|read_file', { path: 'projects/v1/traces/t1/video.mp4', options: appData })).toEqual(
      Uint8Array.from([0, 0, 0, 24]),
    );
    for (const [cmd, args] of [
      ['plugin:fs|write_file', { path: 'projects/v1/traces/t1/video.mp4', data: [1], options: appData }],
      ['plugin:fs|read_dir', { path: 'projects/v1', options: appData }],
      ['plugin:sql|load', { db: 'sqlite:velmora3.db' }],
      ['plugin:sql|select_batch', { db: 'sqlite:velmora3.db', statements: [{ query: 'SELECT 1' }] }],
    ] as const) {
      expect(await invokeSettled(video, cmd, args)).toEqual({ ok: false, error: `Command ${cmd} not allowed by ACL` });
    }
  });

  it('hands the page its application data folder and joins paths', async () => {
    const page = await openPage('main', host.urls.main);
    const appData = path.join(host.home, '.local/share/com.velmora3.app');
    expect(await invokeOk(page, 'plugin:path|resolve_directory', { directory: 'AppData' })).toBe(appData);
    expect(await invokeOk(page, 'plugin:path|join', { paths: [appData, 'projects', 'e2e'] })).toBe(`${appData}/projects/e2e`);
  });
});
