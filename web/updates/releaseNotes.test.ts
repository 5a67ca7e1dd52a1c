import { act, renderHook } from '@testing-library/react';
import { beforeEach, describe, expect, it } from 'vitest';
import { useFakeHost, type Answer } from '../shell/testing';
import { getReleaseNotes, HIDDEN_RELEASE_HEADINGS, parseReleaseNotes, RELEASE_NOTES_TEXT } from './releaseNotes';
import { forgetWhatsNewAnswer, useShowWhatsNew } from './useShowWhatsNew';

const lines = (...text: string[]) => text.join('\r\n');

describe('parseReleaseNotes', () => {
  it.each([
    ['a heading with a dash and the date', '## [2.0.0] - 2030-01-15', [{ version: '2.0.0', date: '2030-01-15', sections: [] }]],
    ['a heading with a link and the date', '## [2.0.0](https://example.org/compare/v1...v2) (2030-01-15)', [{ version: '2.0.0', date: '2030-01-15', sections: [] }]],
    ['a heading without a date', '##[next]', [{ version: 'next', date: null, sections: [] }]],
    ['lines before the first version, and items before the first section', lines('# Notes', '* early', '### Features', '## [1.0.0]', '* orphan', '### Features', '* kept'), [
      { version: '1.0.0', date: null, sections: [{ heading: 'Features', items: ['Kept'] }] },
    ]],
    ['hidden headings in any case, with their items', lines('## [1.0.0]', '### CHORES', '* bump', '### Documentation', '* **viewer:** words', '### Added', '* a thing'), [
      { version: '1.0.0', date: null, sections: [{ heading: 'Added', items: ['A thing'] }] },
    ]],
    ['scopes and commit references', lines(
      '## [1.0.0]',
      '### Features',
      '* **viewer:** faster labels ([abc1234](https://example.org/commit/abc1234))',
      '* **docs:** a new page',
      '* **Deps :** bump',
      '*   spaced item',
      '  * indented sub-item',
      '- **fleet:** see [the guide](x) and **bold** words',
      '* (not a [commit](x))',
      '* **ci:**',
    ), [
      { version: '1.0.0', date: null, sections: [{ heading: 'Features', items: [
        'Faster labels',
        'Spaced item',
        'See [the guide](x) and **bold** words',
        '(not a [commit](x))',
      ] }] },
    ]],
    ['a section that lost every item goes, one that never had any stays', lines(
      '## [1.0.0]',
      '### Bug Fixes',
      '* **test:** flaky',
      '### Technical notes',
      '### Performance Improvements',
      '* quicker',
    ), [
      { version: '1.0.0', date: null, sections: [{ heading: 'Technical notes', items: [] }, { heading: 'Performance Improvements', items: ['Quicker'] }] },
    ]],
    ['a level-2 heading without brackets keeps the release before it', lines('## [1.1.0]', '### Added', '* one', '## Unreleased', '### Fixed', '* two', '## [1.0.0]', '### Added', '* three'), [
      { version: '1.1.0', date: null, sections: [{ heading: 'Added', items: ['One'] }, { heading: 'Fixed', items: ['Two'] }] },
      { version: '1.0.0', date: null, sections: [{ heading: 'Added', items: ['Three'] }] },
    ]],
    ['an item with a commit reference in capitals keeps it', lines('## [1.0.0]', '### Added', '* one ([ABC1234](x))'), [
      { version: '1.0.0', date: null, sections: [{ heading: 'Added', items: ['One ([ABC1234](x))'] }] },
    ]],
  ])('%s', (_, text, expected) => {
    expect(parseReleaseNotes(text)).toEqual(expected);
  });

  it('parses the shipped notes: at least one release, no hidden section, the same list every time', () => {
    const notes = getReleaseNotes();
    expect(notes.length).toBeGreaterThan(0);
    expect(notes[0].version).toMatch(/^\d+\.\d+\.\d+/);
    for (const entry of notes) {
      for (const section of entry.sections) expect(HIDDEN_RELEASE_HEADINGS.has(section.heading.toLowerCase())).toBe(false);
    }
    expect(getReleaseNotes()).toBe(notes);
    expect(parseReleaseNotes(RELEASE_NOTES_TEXT.replace(/\n/g, '\r\n'))).toEqual(notes);
  });
});

let version: Answer;
useFakeHost((cmd) => (cmd === 'plugin:app|version' ? version : { ok: true, value: null }));

describe('useShowWhatsNew', () => {
  beforeEach(() => {
    localStorage.clear();
    forgetWhatsNewAnswer();
    version = { ok: true, value: '3.20.0' };
  });

  async function answer() {
    const hook = renderHook(() => useShowWhatsNew());
    await act(() => new Promise((r) => setTimeout(r, 0)));
    return hook;
  }

  it.each([
    ['nothing stored', null, false],
    ['the same version', '3.20.0', false],
    ['an earlier version', '3.19.0', true],
    ['a later version', '3.21.0', true],
  ])('%s', async (_, stored, shown) => {
    if (stored !== null) localStorage.setItem('velmora3.lastSeenVersion', stored);
    const { result } = await answer();
    expect(result.current).toBe(shown);
    expect(localStorage.getItem('velmora3.lastSeenVersion')).toBe('3.20.0');
  });

  it('does nothing when the version cannot be read', async () => {
    version = { ok: false, error: 'no version' };
    localStorage.setItem('velmora3.lastSeenVersion', '3.19.0');
    const { result } = await answer();
    expect(result.current).toBe(false);
    expect(localStorage.getItem('velmora3.lastSeenVersion')).toBe('3.19.0');
  });

  it('answers once per page load: a remount keeps the answer', async () => {
    localStorage.setItem('velmora3.lastSeenVersion', '3.19.0');
    const first = await answer();
    expect(first.result.current).toBe(true);
    first.unmount();
    const second = await answer();
    expect(second.result.current).toBe(true);
  });
});
