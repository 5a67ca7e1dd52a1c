import { describe, expect, it } from 'vitest';
import { openUrl, revealItemInDir } from './opener';
import { useFakeHost } from './testing/fakeHost';

const host = useFakeHost();

describe('the opener', () => {
  it.each([
    { call: () => openUrl('https://www.gebco.net/'), cmd: 'open_url', args: { url: 'https://www.gebco.net/' } },
    { call: () => openUrl(new URL('https://example.com/a b')), cmd: 'open_url', args: { url: 'https://example.com/a%20b' } },
    { call: () => revealItemInDir('/home/diver/report.pdf'), cmd: 'reveal_item_in_dir', args: { paths: ['/home/diver/report.pdf'] } },
    { call: () => revealItemInDir(['/a', '/b']), cmd: 'reveal_item_in_dir', args: { paths: ['/a', '/b'] } },
  ])('$cmd sends $args', async ({ call, cmd, args }) => {
    await expect(call()).resolves.toBeUndefined();
    expect(host.calls).toEqual([{ cmd: `plugin:opener|${cmd}`, args }]);
  });

  it('rejects with the host text for an address outside the scope', async () => {
    host.answer = () => ({ ok: false, error: 'Not allowed to open url ftp://example.com/' });
    await expect(openUrl('ftp://example.com/')).rejects.toBe('Not allowed to open url ftp://example.com/');
  });
});
