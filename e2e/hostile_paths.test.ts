import { chmod, copyFile, mkdir, mkdtemp, readdir, readFile, rm, symlink, writeFile } from 'node:fs/promises';
import { existsSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import type { RunningHost } from './harness/host';
import { invokeSettled } from './harness/invoke';
import { withHost } from './harness/withHost';

// A private install: the program copied into its own folder with an ffmpeg sidecar that links to a
// stand-in "system" program, so a write that got through could never reach the real ones.
let install = '';
let system = '';
const SIDECAR_TEXT = '#!/bin/sh\nexit 0\n';

beforeAll(async () => {
  const root = await mkdtemp(path.join(tmpdir(), 'velmora3-install-'));
  install = path.join(root, 'program');
  system = path.join(root, 'usr-bin');
  await mkdir(install);
  await mkdir(system);
  await writeFile(path.join(system, 'ffmpeg'), SIDECAR_TEXT, { mode: 0o755 });
  await symlink(path.join(system, 'ffmpeg'), path.join(install, 'ffmpeg'));
  const built = process.env.VELMORA3_BIN ?? path.resolve(__dirname, '../build/velmora3-test-host');
  await copyFile(built, path.join(install, 'velmora3'));
  await chmod(path.join(install, 'velmora3'), 0o755);
});

afterAll(async () => {
  if (install) await rm(path.dirname(install), { recursive: true, force: true });
});

const { host, openPage } = withHost(() => ({ binary: path.join(install, 'velmora3'), args: ['--test-control'] }));

const dataDir = (h: RunningHost) => path.join(h.home, '.local/share/com.velmora3.app');
const forbidden = (p: string) => ({ ok: false, error: `forbidden path: ${p}` });

async function queueDialogAnswers(answers: unknown[]) {
  const main = new URL(host.urls.main);
  const address = new URL('/__velmora/test-control/dialog', main.origin);
  address.searchParams.set('token', main.searchParams.get('token')!);
  const reply = await fetch(address, { method: 'POST', body: JSON.stringify(answers) });
  expect(reply.status).toBe(200);
}

describe('the program file commands from a hostile page', () => {
  let outside = '';
  let data = '';

  beforeAll(async () => {
    outside = path.join(host.home, 'outside');
    data = dataDir(host);
    await mkdir(outside, { recursive: true });
    await mkdir(data, { recursive: true });
    await writeFile(path.join(outside, 'secret.txt'), 'secret');
    await writeFile(path.join(data, 'own.bin'), 'own');
    await symlink(outside, path.join(data, 'link'));
  });

  it('read nothing outside the data folder and the picks', async () => {
    const main = await openPage('main', host.urls.main);
    const secret = path.join(outside, 'secret.txt');
    const cases: [string, Record<string, unknown>, string][] = [
      ['bundle_read_file', { path: '/etc/passwd' }, '/etc/passwd'],
      ['bundle_read_file', { path: secret }, secret],
      ['bundle_read_file', { path: path.join(data, 'link/secret.txt') }, path.join(data, 'link/secret.txt')],
      ['bundle_read_file', { path: path.join(install, 'velmora3') }, path.join(install, 'velmora3')],
      ['bundle_read_file', { path: '/proc/self/environ' }, '/proc/self/environ'],
      ['bundle_copy_file', { from: '/etc/passwd', to: path.join(data, 'passwd') }, '/etc/passwd'],
      ['bundle_copy_file', { from: secret, to: path.join(data, 'secret.txt') }, secret],
      ['encode_video_from_frames', { framesDir: outside, fps: 30, outputPath: path.join(data, 'v.mp4') }, outside],
    ];
    for (const [cmd, args, refused] of cases) {
      expect(await invokeSettled(main, cmd, args), `${cmd} ${JSON.stringify(args)}`).toEqual(forbidden(refused));
    }
    for (const name of ['passwd', 'secret.txt', 'v.mp4']) expect(existsSync(path.join(data, name)), name).toBe(false);
  });

  it('write nothing outside, onto the sidecar, through a link or into the program folder', async () => {
    const main = await openPage('main', host.urls.main);
    const installed = (await readdir(install)).sort();
    const targets = [
      path.join(outside, 'new/x.bin'),
      path.join(install, 'ffmpeg'),
      path.join(system, 'ffmpeg'),
      path.join(data, 'link/new/x.bin'),
      path.join(install, 'plugin.so'),
    ];
    for (const target of targets) {
      const calls: [string, Record<string, unknown>][] = [
        ['bundle_write_file', { path: target, bytes: [1, 2] }],
        ['write_export_file', { path: target, bytes: [1, 2] }],
        ['bundle_copy_file', { from: path.join(data, 'own.bin'), to: target }],
        ['encode_video_from_frames', { framesDir: data, fps: 30, outputPath: target }],
      ];
      for (const [cmd, args] of calls) {
        expect(await invokeSettled(main, cmd, args), `${cmd} ${target}`).toEqual(forbidden(target));
      }
    }
    expect(await readdir(outside)).toEqual(['secret.txt']);
    expect((await readdir(install)).sort()).toEqual(installed);
    expect(await readFile(path.join(system, 'ffmpeg'), 'utf8')).toBe(SIDECAR_TEXT);
  });

  it('write under a folder picked in a dialog, and not beside it', async () => {
    const main = await openPage('main', host.urls.main);
    const picked = path.join(outside, 'survey');
    await mkdir(picked);
    await queueDialogAnswers([picked]);
    expect(await invokeSettled(main, 'plugin:dialog|open', { directory: true })).toEqual({ ok: true, value: picked });

    const inside = path.join(picked, 'dive-1/points.bin');
    expect(await invokeSettled(main, 'bundle_write_file', { path: inside, bytes: [7] })).toEqual({ ok: true, value: null });
    expect([...(await readFile(inside))]).toEqual([7]);
    const sibling = path.join(outside, 'survey-old/points.bin');
    expect(await invokeSettled(main, 'bundle_write_file', { path: sibling, bytes: [7] })).toEqual(forbidden(sibling));
    expect(existsSync(path.dirname(sibling))).toBe(false);
  });

  it('write a saved file and its sidecar, and no other name', async () => {
    const main = await openPage('main', host.urls.main);
    const saved = path.join(outside, 'x.glb');
    await queueDialogAnswers([saved]);
    expect(await invokeSettled(main, 'plugin:dialog|save', { defaultPath: 'x.glb' })).toEqual({ ok: true, value: saved });

    for (const name of ['x.glb', 'x.velmora3.json']) {
      const target = path.join(outside, name);
      expect(await invokeSettled(main, 'write_export_file', { path: target, bytes: [1] }), name).toEqual({ ok: true, value: null });
    }
    const other = path.join(outside, 'y.json');
    expect(await invokeSettled(main, 'write_export_file', { path: other, bytes: [1] })).toEqual(forbidden(other));
    expect(existsSync(other)).toBe(false);
  });

  it('are not the video window’s to call', async () => {
    const video = await openPage('video', host.urls.video);
    const target = path.join(data, 'from-video.bin');
    const calls: [string, Record<string, unknown>][] = [
      ['bundle_write_file', { path: target, bytes: [1] }],
      ['bundle_read_file', { path: path.join(data, 'own.bin') }],
      ['bundle_copy_file', { from: path.join(data, 'own.bin'), to: target }],
      ['write_export_file', { path: target, bytes: [1] }],
      ['encode_video_from_frames', { framesDir: data, fps: 30, outputPath: target }],
    ];
    for (const [cmd, args] of calls) {
      expect(await invokeSettled(video, cmd, args)).toEqual({ ok: false, error: `Command ${cmd} not allowed by ACL` });
    }
    expect(existsSync(target)).toBe(false);
  });

  it('read in the video window only what lies in a recorded dive’s folder', async () => {
    const video = await openPage('video', host.urls.video);
    const trace = path.join(data, 'projects', 'p1', 'traces', 't1');
    await mkdir(trace, { recursive: true });
    await writeFile(path.join(trace, 'video.mp4'), 'mp4');
    await writeFile(path.join(data, 'projects', 'p1', 'points.json'), '[]');
    expect(await invokeSettled(video, 'plugin:fs|exists', { path: path.join(trace, 'video.mp4') })).toEqual({ ok: true, value: true });
    for (const file of [path.join(data, 'own.bin'), path.join(data, 'projects', 'p1', 'points.json'), path.join(data, 'link', 'secret.txt')]) {
      expect(await invokeSettled(video, 'plugin:fs|read_file', { path: file })).toEqual(forbidden(file));
    }
  });
});

describe('camera addresses from a hostile page', () => {
  it.each(['file:/etc/passwd', 'concat:/etc/passwd|/etc/group', 'http://127.0.0.1:9/x.mp4'])(
    'refuse %s before FFmpeg starts',
    async (url) => {
      const main = await openPage('main', host.urls.main);
      expect(await invokeSettled(main, 'video_start_rtsp_preview', { url })).toEqual({
        ok: false,
        error: `The camera address must start with rtsp:// or rtsps://: ${url}`,
      });
    },
  );
});
