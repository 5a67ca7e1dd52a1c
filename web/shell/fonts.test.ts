import { describe, expect, it, vi } from 'vitest';
import { canvasHalo, canvasInk, canvasLine, canvasPlate } from './canvasColours';
import { loadFonts, monoFont, uiFont } from './fonts';
import { formatImportDate } from './formatImportDate';

describe('canvas font texts', () => {
  it.each([
    [uiFont(12), '600 12px "Geist", -apple-system, "Segoe UI", system-ui, sans-serif'],
    [monoFont(12), '600 12px "Geist Mono", ui-monospace, "Cascadia Mono", monospace'],
    [uiFont(28, 400), '400 28px "Geist", -apple-system, "Segoe UI", system-ui, sans-serif'],
    [monoFont(9.5, 700), '700 9.5px "Geist Mono", ui-monospace, "Cascadia Mono", monospace'],
  ])('%s', (text, expected) => {
    expect(text).toBe(expected);
  });
});

describe('loadFonts', () => {
  it('resolves at once without a font-loading interface', async () => {
    await expect(loadFonts(undefined)).resolves.toBeUndefined();
  });

  it('asks for both faces canvases use', async () => {
    const load = vi.fn(() => Promise.resolve([]));
    await loadFonts({ load } as unknown as FontFaceSet);
    expect(load.mock.calls).toEqual([['600 28px "Geist Mono"'], ['600 28px "Geist"']]);
  });

  it('resolves when loading fails', async () => {
    const load = vi.fn(() => Promise.reject(new Error('network')));
    await expect(loadFonts({ load } as unknown as FontFaceSet)).resolves.toBeUndefined();
  });
});

describe('canvas colours', () => {
  it.each([
    ['light', '#101015', 'rgba(255, 255, 255, 0.9)', 'rgba(255, 255, 255, 0.92)'],
    ['dark', '#f2f2f5', 'rgba(0, 0, 0, 0.85)', 'rgba(6, 6, 10, 0.86)'],
    ['gris', '#f2f2f5', 'rgba(0, 0, 0, 0.85)', 'rgba(6, 6, 10, 0.86)'],
  ] as const)('in %s', (theme, ink, halo, plate) => {
    expect([canvasInk(theme), canvasHalo(theme), canvasPlate(theme), canvasLine(theme)]).toEqual([
      ink,
      halo,
      plate,
      ink,
    ]);
  });
});

describe('formatImportDate', () => {
  it.each([
    ['2026-03-05T10:00:00', 'Mar 5, 2026'],
    ['2025-12-31', 'Dec 31, 2025'],
    ['not a date', 'not a date'],
    ['', ''],
  ])('%s gives %s', (iso, expected) => {
    expect(formatImportDate(iso)).toBe(expected);
  });
});
