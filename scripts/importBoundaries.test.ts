// @vitest-environment node
import { spawnSync } from 'node:child_process';
import { fileURLToPath } from 'node:url';
import { describe, expect, it } from 'vitest';
import { findBoundaryViolations } from './importBoundaries.mjs';

const fixture = fileURLToPath(new URL('./fixtures/importBoundaries/web', import.meta.url));
const script = fileURLToPath(new URL('./importBoundaries.mjs', import.meta.url));

describe('the feature boundary check', () => {
  it('finds every import into another feature that is not an entry, and nothing else', () => {
    expect(findBoundaryViolations(fixture)).toEqual([
      { file: 'beta/crossing.ts', line: 1, specifier: '../alpha/inner' },
      { file: 'beta/crossing.ts', line: 2, specifier: '../alpha/inner.ts' },
      { file: 'beta/crossing.ts', line: 3, specifier: '../alpha/inner' },
      { file: 'beta/crossing.ts', line: 4, specifier: '../alpha/look.css' },
      { file: 'beta/crossing.ts', line: 5, specifier: '../alpha/inner' },
      // A test page may load another feature's style sheet, never its inner code.
      { file: 'beta/fixture/page.tsx', line: 2, specifier: '../../alpha/inner' },
      { file: 'main.tsx', line: 2, specifier: './alpha/inner' },
    ]);
  });

  it('fails the command with one line per crossing', () => {
    const run = spawnSync(process.execPath, [script, fixture], { encoding: 'utf8' });
    expect(run.status).toBe(1);
    expect(run.stderr).toContain('beta/crossing.ts:1: "../alpha/inner" reaches into another feature');
    expect(run.stderr.trim().split('\n').at(-1)).toBe('Checking the feature boundaries failed: 7 import(s) cross them');
  });
});
