import { describe, expect, it } from 'vitest';
import { appendProgressStep, countText, fileNameTail, parseProgressPhase, progressLines, progressStepKey, type ProgressStep } from './progressSteps';

describe('progress phases', () => {
  it.each([
    ['Reading…', { words: 'Reading the file' }],
    ['reading the file...', { words: 'Reading the file' }],
    ['Projecting', { words: 'Converting the coordinates' }],
    ['Gridding (3)', { words: 'Building the grid', count: 3 }],
    ['Chunking + meshing (12 of 1,024)', { words: 'Building the terrain', count: 12, total: 1024, unit: 'tiles' }],
    ['Building the terrain (5/10 chunks)', { words: 'Building the terrain', count: 5, total: 10, unit: 'chunks' }],
    ['Meshing (1 200 / 2 400 Tiles)', { words: 'Building the terrain', count: 1200, total: 2400, unit: 'tiles' }],
    ['Reading (3 of 0)', { words: 'Reading the file', count: 3 }],
    ['Done', { words: null }],
    ['checking the header', { words: 'Checking the header' }],
  ])('%s', (text, phase) => {
    expect(parseProgressPhase(text)).toEqual(phase);
  });

  it.each([
    [{ words: 'x', count: 4, total: 10, unit: 'tiles' }, '4 of 10 tiles'],
    [{ words: 'x', count: 1, total: 1, unit: 'tiles' }, '1 of 1 tile'],
    [{ words: 'x', count: 1, unit: 'files' }, '1 file'],
    [{ words: 'x', count: 12000 }, '12,000'],
    [{ words: 'x' }, ''],
  ])('counts %o as %s', (phase, text) => expect(countText(phase)).toBe(text));
});

describe('the opening timeline', () => {
  it('merges steps by key and closes the previous one', () => {
    const key = progressStepKey('bay.xyz', 'Building the terrain (3 of 10)');
    expect(key).toBe('bay.xyz::Building the terrain');
    let steps = appendProgressStep([], progressStepKey('bay.xyz', 'Reading'), 'bay.xyz — Reading', 100);
    steps = appendProgressStep(steps, key, 'bay.xyz — Building the terrain (3 of 10)', 250);
    steps = appendProgressStep(steps, key, 'bay.xyz — Building the terrain (7 of 10)', 300);
    expect(steps).toEqual([
      { cle: 'bay.xyz::Reading', texte: 'bay.xyz — Reading', debut: 100, fin: 250 },
      { cle: key, texte: 'bay.xyz — Building the terrain (7 of 10)', debut: 250 },
    ]);
  });

  function timeline(files: string[], running: string | null): ProgressStep[] {
    let steps: ProgressStep[] = [];
    let t = 0;
    for (const name of files) {
      for (const phase of ['Reading', 'Gridding', 'Done']) steps = appendProgressStep(steps, progressStepKey(name, phase), `${name} — ${phase}`, (t += 10));
    }
    if (running) {
      steps = appendProgressStep(steps, progressStepKey(running, 'Reading'), `${running} — Reading`, (t += 10));
      steps = appendProgressStep(steps, progressStepKey(running, 'Meshing (2 of 8)'), `${running} — Meshing (2 of 8)`, (t += 10));
    }
    return steps;
  }

  it.each([
    [['a', 'b', 'c'], 'd', ['done a', 'done b', 'done c', 'group d: done Reading the file, current Building the terrain']],
    [['a', 'b', 'c', 'd'], 'e', ['folded 2', 'done c', 'done d', 'group e: done Reading the file, current Building the terrain']],
    [['a', 'b', 'c', 'd', 'e'], null, ['folded 3', 'done d', 'group e: done Reading the file, done Building the grid']],
    [[], 'a', ['group a: done Reading the file, current Building the terrain']],
  ])('lays out %o with %s running', (files, running, expected) => {
    const text = progressLines(timeline(files, running)).map((line) =>
      line.kind === 'folded'
        ? `folded ${line.count}`
        : line.kind === 'finished'
          ? `done ${line.group}`
          : `group ${line.group}: ${line.lines.map((l) => `${l.state} ${l.phase.words}`).join(', ')}`,
    );
    expect(text).toEqual(expected);
  });

  it.each([
    ['survey_bay_of_biscay_2024.xyz', '2024.xyz'],
    ['north-sea-block.tif', 'block.tif'],
    ['multibeam_processed_tenletters.emo', 'tenletters.emo'],
    ['multibeam_processed_elevenchars.emo', 'hars.emo'],
    ['abcdefghijklmnop', 'ijklmnop'],
    ['bay.xyz', 'bay.xyz'],
  ])('keeps the tail %s of %s', (name, tail) => expect(fileNameTail(name)).toBe(tail));
});
