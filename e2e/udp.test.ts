import type { Page } from 'playwright-core';
import { describe, expect, it } from 'vitest';
import { invokeOk, invokeSettled } from './harness/invoke';
import { udpSockets } from './harness/udpSockets';
import { withHost } from './harness/withHost';

const { host, openPage } = withHost();

interface Heard {
  __udp?: { event: string; payload: Record<string, unknown> }[];
}

const { bound, freePort } = udpSockets();

async function sendDatagram(port: number, text: string): Promise<void> {
  const socket = await bound();
  await new Promise<void>((resolve, reject) => socket.send(text, port, '127.0.0.1', (e) => (e ? reject(e) : resolve())));
}

async function recordUdpEvents(page: Page): Promise<void> {
  await page.evaluate(async () => {
    const heard: Heard['__udp'] = [];
    (window as Heard).__udp = heard;
    const ipc = window.__VELMORA_IPC__!;
    for (const event of ['udp://status', 'udp://message']) {
      await ipc.listen(event, (message) => heard.push(message as never));
    }
  });
}

function heard(page: Page): Promise<NonNullable<Heard['__udp']>> {
  return page.evaluate(() => (window as Heard).__udp ?? []);
}

describe('the UDP telemetry link through the real host', () => {
  it('brings a datagram to the main and the video page, and "stopped" before the stop reply', async () => {
    const main = await openPage('main', host.urls.main);
    const video = await openPage('video', host.urls.video);
    await recordUdpEvents(main);
    await recordUdpEvents(video);
    const port = await freePort();

    expect(await invokeOk(main, 'udp_start_listening', { bindAddress: '127.0.0.1', port })).toBeNull();
    const sentence = '$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*47\r\n';
    await sendDatagram(port, sentence);
    for (const page of [main, video]) {
      await page.waitForFunction(() => ((window as Heard).__udp ?? []).some((e) => e.event === 'udp://message'), undefined, {
        timeout: 10_000,
      });
    }

    const atReply = await main.evaluate(
      (port) =>
        window.__VELMORA_IPC__!.invoke('udp_stop_listening', { port }).then((value) => ({
          value,
          statuses: ((window as Heard).__udp ?? []).filter((e) => e.event === 'udp://status').map((e) => e.payload.status),
        })),
      port,
    );
    expect(atReply).toEqual({ value: null, statuses: ['listening', 'stopped'] });

    for (const page of [main, video]) {
      // Each page has its own queue: the main page's reply says nothing about the video page's copy.
      await page.waitForFunction(() => ((window as Heard).__udp ?? []).some((e) => e.payload.status === 'stopped'), undefined, {
        timeout: 10_000,
      });
      const events = await heard(page);
      expect(events.map((e) => JSON.stringify(e.payload).replace(/"receivedAtMs":[0-9.]+/, '"receivedAtMs":T'))).toEqual([
        `{"status":"listening","bindAddress":"127.0.0.1","port":${port}}`,
        `{"text":${JSON.stringify(sentence)},"receivedAtMs":T,"port":${port}}`,
        `{"status":"stopped","port":${port}}`,
      ]);
      const receivedAt = events[1].payload.receivedAtMs as number;
      expect(Math.abs(receivedAt - Date.now())).toBeLessThan(60_000);
    }
  });

  it('rejects a held port and an unresolvable host with the host texts', async () => {
    const main = await openPage('main', host.urls.main);
    const holder = await bound();
    const { port } = holder.address();
    expect(await invokeSettled(main, 'udp_start_listening', { bindAddress: '127.0.0.1', port })).toEqual({
      ok: false,
      error: `Failed to bind 127.0.0.1:${port}: Address already in use (os error 98)`,
    });
    expect(await invokeSettled(main, 'udp_send', { host: 'nosuch.invalid', port, message: 'x' })).toEqual({
      ok: false,
      error: `Failed to send to nosuch.invalid:${port}: Name or service not known`,
    });
  });

  it('sends a page message that a node socket receives unchanged', async () => {
    const main = await openPage('main', host.urls.main);
    const receiver = await bound();
    const got = new Promise<string>((resolve) => receiver.once('message', (data) => resolve(data.toString('utf8'))));
    const message = '$VMVTG,45.0,T,,M,3.2,N,5.9,K,A*00\r\n ü';
    expect(await invokeOk(main, 'udp_send', { host: '127.0.0.1', port: receiver.address().port, message })).toBeNull();
    expect(await got).toBe(message);
  });
});
