import { readFileSync } from 'node:fs';
import path from 'node:path';
import { describe, expect, it } from 'vitest';
import { allowPageErrors } from './harness/browser';
import { withHost } from './harness/withHost';

const { host, openPage } = withHost();

describe('calls with large byte arguments', () => {
  it('arrive whole as one posted frame, beside the small calls on the socket', async () => {
    const page = await openPage('main', host.urls.main);
    // The program writes only inside its data folder (or what a dialog picked).
    const target = path.join(host.home, '.local/share/com.velmora3.app/export.bin');
    const result = await page.evaluate(async (file) => {
      const ipc = (window as unknown as { __VELMORA_IPC__: { invoke(cmd: string, args?: unknown): Promise<unknown> } })
        .__VELMORA_IPC__;
      const bytes = new Uint8Array(3_000_000);
      for (let i = 0; i < bytes.length; i++) bytes[i] = (i * 7 + (i >> 11)) & 0xff;
      // A view into a larger buffer: only its own bytes may travel.
      const framed = new Uint8Array(new ArrayBuffer(bytes.length + 16), 8, bytes.length);
      framed.set(bytes);
      const [written, version] = await Promise.all([
        ipc.invoke('write_export_file', { path: file, bytes: framed }),
        ipc.invoke('plugin:app|version'),
      ]);
      return { written, version };
    }, target);
    expect(result).toEqual({ written: null, version: expect.any(String) });
    const disk = readFileSync(target);
    expect(disk.length).toBe(3_000_000);
    expect(disk.every((byte, i) => byte === ((i * 7 + (i >> 11)) & 0xff))).toBe(true);
  });

  it('are refused at the frame address without the page, without a post, or with a broken frame', async () => {
    allowPageErrors({
      message: /status of 40[05] .*\/__velmora\/ipc-frame/,
      reason: 'the page posts a GET and two broken frames, which the host refuses',
    });
    const page = await openPage('main', host.urls.main);
    const origin = new URL(host.urls.main).origin;
    const answers = await page.evaluate(async () => {
      const answer = async (init: RequestInit) => {
        const response = await fetch('/__velmora/ipc-frame?label=main', { cache: 'no-store', ...init });
        return { status: response.status, text: (await response.text()).trim() };
      };
      return {
        get: await answer({ method: 'GET' }),
        broken: await answer({ method: 'POST', body: new Blob([new Uint8Array([2, 0, 0, 0, 0x7b, 0x7d])]) }),
        short: await answer({ method: 'POST', body: new Blob([new Uint8Array([9])]) }),
      };
    });
    expect(answers.get).toEqual({ status: 405, text: 'Method not allowed: calls are posted.' });
    expect(answers.broken.status).toBe(400);
    expect(answers.broken.text).toBe('Reading the page frame failed: the header names no byte mark');
    expect(answers.short).toEqual({ status: 400, text: 'Reading the page frame failed: the frame is shorter than its header length' });

    // From outside the page: no cookie, so no call.
    const outside = await fetch(`${origin}/__velmora/ipc-frame?label=main`, {
      method: 'POST',
      headers: { Origin: origin },
      body: new Uint8Array([1, 0, 0, 0, 0x7b]),
    });
    expect(outside.status).toBe(403);
  });
});
