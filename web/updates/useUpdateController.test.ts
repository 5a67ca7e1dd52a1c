import { act, renderHook } from '@testing-library/react';
import { beforeEach, describe, expect, it } from 'vitest';
import { useFakeHost, type Answer } from '../shell/testing';
import { useUpdateController } from './useUpdateController';
import type { UpdateInfo } from './types';

const release: UpdateInfo = { version: '3.21.0', currentVersion: '3.20.0', notes: 'Faster labels.', date: '2027-01-10' };

// Each command's answer; a function may hold the reply back until the test lets it go.
let answers: Record<string, Answer | (() => Promise<Answer>)>;
const host = useFakeHost((cmd) => {
  const answer = answers[cmd] ?? { ok: true, value: null };
  return typeof answer === 'function' ? answer() : answer;
});

function held(): { answer: () => Promise<Answer>; settle: (a: Answer) => Promise<void> } {
  let release: (a: Answer) => void = () => undefined;
  const pending = new Promise<Answer>((resolve) => (release = resolve));
  return {
    answer: () => pending,
    settle: async (a) => {
      release(a);
      await act(async () => {
        await pending;
        await new Promise((r) => setTimeout(r, 0));
      });
    },
  };
}

const commands = () => host.calls.map((c) => c.cmd);

beforeEach(() => {
  localStorage.clear();
  answers = { 'plugin:app|version': { ok: true, value: '3.20.0' }, updates_check: { ok: true, value: release } };
});

async function found() {
  const hook = renderHook(() => useUpdateController());
  await act(() => hook.result.current.verifier());
  expect(hook.result.current.etape).toEqual({ sorte: 'disponible', info: release });
  return hook;
}

describe('checking', () => {
  it('settles the channel from the running version on the first check, stores it, and asks that channel', async () => {
    answers['plugin:app|version'] = { ok: true, value: '3.21.0-beta.2' };
    const { result } = renderHook(() => useUpdateController());
    expect(result.current.etape).toEqual({ sorte: 'repos' });
    let reply: UpdateInfo | null = null;
    await act(async () => {
      reply = await result.current.verifier();
    });
    expect(reply).toEqual(release);
    expect(result.current.canal).toBe('beta');
    expect(localStorage.getItem('velmora3.updateChannel')).toBe('beta');
    expect(host.calls.find((c) => c.cmd === 'updates_check')!.args).toEqual({ channel: 'beta' });
    // Settled once: a later check does not ask the version again.
    await act(() => result.current.verifier());
    expect(commands().filter((c) => c === 'plugin:app|version')).toHaveLength(1);
  });

  it('two checks started together both ask the channel settled once', async () => {
    answers['plugin:app|version'] = { ok: true, value: '3.21.0-rc.1' };
    const { result } = renderHook(() => useUpdateController());
    await act(() => Promise.all([result.current.verifier(true), result.current.verifier()]));
    expect(host.calls.filter((c) => c.cmd === 'updates_check').map((c) => c.args.channel)).toEqual(['beta', 'beta']);
    expect(commands().filter((c) => c === 'plugin:app|version')).toHaveLength(1);
  });

  it('shows "verification" while the check runs, then "aJour" when there is nothing newer', async () => {
    const check = held();
    answers.updates_check = check.answer;
    const { result } = renderHook(() => useUpdateController());
    let done!: Promise<UpdateInfo | null>;
    await act(async () => {
      done = result.current.verifier();
      await new Promise((r) => setTimeout(r, 0));
    });
    expect(result.current.etape).toEqual({ sorte: 'verification' });
    await check.settle({ ok: true, value: null });
    expect(await done).toBeNull();
    expect(result.current.etape).toEqual({ sorte: 'aJour' });
  });

  it.each([
    [true, { sorte: 'repos' }],
    [
      false,
      {
        sorte: 'erreur',
        info: null,
        message: "Couldn't reach the update server. Check the internet connection and try again. (error sending request: connection refused)",
      },
    ],
  ])('a failed check (silent: %s) resolves to null and forgets the release it knew', async (silent, step) => {
    const { result } = await found();
    answers.updates_check = { ok: false, error: 'error sending request: connection refused' };
    let reply: UpdateInfo | null = release;
    await act(async () => {
      reply = await result.current.verifier(silent);
    });
    expect(reply).toBeNull();
    expect(result.current.etape).toEqual(step);
    // Nothing known: downloading does nothing.
    host.calls = [];
    await act(() => result.current.telecharger());
    expect(commands()).toEqual([]);
  });

  it('a channel change stores it and checks that channel at once', async () => {
    const { result } = await found();
    await act(async () => {
      result.current.changerCanal('beta');
      await new Promise((r) => setTimeout(r, 0));
    });
    expect(localStorage.getItem('velmora3.updateChannel')).toBe('beta');
    expect(result.current.canal).toBe('beta');
    expect(host.calls.at(-1)).toEqual({ cmd: 'updates_check', args: { channel: 'beta' } });
  });
});

describe('downloading and installing', () => {
  it('follows the progress messages, ignores the others, and is "pret" once the call settles', async () => {
    const { result } = await found();
    const download = held();
    answers.updates_download = download.answer;
    let done!: Promise<void>;
    await act(async () => {
      done = result.current.telecharger();
      await new Promise((r) => setTimeout(r, 0));
    });
    expect(result.current.etape).toEqual({ sorte: 'telechargement', info: release, recu: 0, total: null });
    const channel = Number(String(host.calls.at(-1)!.args.onEvent).split(':')[1]);
    await act(async () => {
      host.send({ channel, index: 0, message: { event: 'progress', data: { downloaded: 16384, total: 80_000_000 } } });
      host.send({ channel, index: 1, message: { event: 'progress', data: { downloaded: 32768, total: 80_000_000 } } });
    });
    expect(result.current.etape).toEqual({ sorte: 'telechargement', info: release, recu: 32768, total: 80_000_000 });
    await act(async () => host.send({ channel, index: 2, message: { event: 'finished' } }));
    expect(result.current.etape).toMatchObject({ sorte: 'telechargement', recu: 32768 });
    await download.settle({ ok: true, value: null });
    await done;
    expect(result.current.etape).toEqual({ sorte: 'pret', info: release });
    // The channel was closed: a late message changes nothing.
    await act(async () => host.send({ channel, index: 3, message: { event: 'progress', data: { downloaded: 1, total: null } } }));
    expect(result.current.etape).toEqual({ sorte: 'pret', info: release });
  });

  it.each([
    ['a failed download', 'updates_download', 'The signature verification failed'],
    ['a failed install', 'updates_install_and_restart', 'Installing the package failed: no space left'],
  ])('%s keeps the release, worded', async (_, command, error) => {
    const { result } = await found();
    answers[command] = { ok: false, error };
    await act(() => (command === 'updates_download' ? result.current.telecharger() : result.current.installer()));
    expect(result.current.etape).toMatchObject({ sorte: 'erreur', info: release });
    expect((result.current.etape as { message: string }).message).toContain(error);
  });

  it('stays "installation" when the host goes away under the install: it is restarting', async () => {
    const { result } = await found();
    answers.updates_install_and_restart = { ok: false, error: 'The connection to the host was closed.' };
    await act(() => result.current.installer());
    expect(result.current.etape).toEqual({ sorte: 'installation', info: release });
    expect(commands()).toContain('updates_install_and_restart');
  });

  it('installs nothing before a release is known', async () => {
    const { result } = renderHook(() => useUpdateController());
    await act(() => result.current.installer());
    expect(result.current.etape).toEqual({ sorte: 'repos' });
    expect(host.calls).toEqual([]);
  });
});
