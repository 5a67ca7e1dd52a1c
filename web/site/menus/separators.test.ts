import { describe, expect, it } from 'vitest';
import { SEPARATOR, tidySeparators } from './separators';

const S = SEPARATOR;

describe('menu separators', () => {
  it.each<[string, unknown[], unknown[]]>([
    ['leading and trailing go', [S, 'a', S], ['a']],
    ['doubles collapse', ['a', S, S, 'b'], ['a', S, 'b']],
    ['a removed entry between two separators', ['a', S, false, S, 'b', null], ['a', S, 'b']],
    ['only separators', [S, undefined, S], []],
  ])('%s', (_name, entries, expected) => {
    expect(tidySeparators(entries as (string | typeof S)[])).toEqual(expected);
  });
});
