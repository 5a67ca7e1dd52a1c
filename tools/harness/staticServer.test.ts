// @vitest-environment node
import { describe, expect, it } from 'vitest';
import { insideRoot } from './staticServer.mjs';

describe('the static server', () => {
  it.each([
    { asked: 'index.html', want: '/srv/page/index.html' },
    { asked: '/assets/a.js', want: '/srv/page/assets/a.js' },
    { asked: '../../etc/passwd', want: '/srv/page/etc/passwd' },
    { asked: '/a/../../b', want: '/srv/page/b' },
  ])('keeps $asked inside its folder', ({ asked, want }) => {
    expect(insideRoot('/srv/page', asked)).toBe(want);
  });
});
