import { describe, expect, it } from 'vitest';
import { withHost } from './harness/withHost';

const { host, openPage } = withHost();

interface Burst {
  indices: number[];
  ok: boolean;
  value: unknown;
  endedAtReply: boolean;
  seenAtReply: number;
}

describe('channel messages through the real host', () => {
  it.each([
    { channels: 1, count: 1000 },
    { channels: 3, count: 1000 },
  ])('$channels channel(s) of $count messages each arrive in order, ended before the reply', async ({
    channels,
    count,
  }) => {
    const page = await openPage('main', host.urls.main);
    const bursts = await page.evaluate(
      ({ channels, count }) => {
        const ipc = window.__VELMORA_IPC__!;
        return Promise.all(
          Array.from({ length: channels }, () => {
            const indices: number[] = [];
            let ended = false;
            const id = ipc.registerChannel(
              (message) => indices.push((message as { index: number }).index),
              () => {
                ended = true;
              },
            );
            return ipc.invoke('test_channel_burst', { count, onEvent: `${ipc.channelPrefix}${id}` }).then(
              (value) => ({ indices, ok: true, value, endedAtReply: ended, seenAtReply: indices.length }),
              (error: unknown) => ({
                indices,
                ok: false,
                value: error,
                endedAtReply: ended,
                seenAtReply: indices.length,
              }),
            );
          }),
        );
      },
      { channels, count },
    );
    const expected = Array.from({ length: count }, (_, i) => i);
    for (const burst of bursts as Burst[]) {
      expect(burst).toMatchObject({ ok: true, value: null, endedAtReply: true, seenAtReply: count });
      expect(burst.indices).toEqual(expected);
    }
  });

  it('rejects a value that is not a channel with the argument text', async () => {
    const page = await openPage('main', host.urls.main);
    const outcome = await page.evaluate(() =>
      window.__VELMORA_IPC__!.invoke('test_channel_burst', { count: 3, onEvent: 'nope' }).then(
        () => 'resolved',
        (error: unknown) => error,
      ),
    );
    expect(outcome).toBe(
      'invalid args `onEvent` for command `test_channel_burst`: expected a channel value of the form ' +
        '"__CHANNEL__:<id>", found the string "nope"',
    );
  });
});
