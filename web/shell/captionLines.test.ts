import { afterEach, describe, expect, it, vi } from 'vitest';
import { captionLayout, drawCaptionLines } from './captionLines';
import { setTheme } from './theme/theme';

// Records what is drawn and the state it is drawn with.
function recordingContext() {
  const calls: { op: string; text?: string; x: number; y: number; font: string; stroke: string; fill: string; width: number }[] = [];
  const ctx = {
    font: '',
    textAlign: 'start',
    textBaseline: 'top',
    lineJoin: 'miter',
    lineWidth: 1,
    strokeStyle: '',
    fillStyle: '',
    save: vi.fn(),
    restore: vi.fn(),
    strokeText(text: string, x: number, y: number) {
      calls.push({ op: 'stroke', text, x, y, font: ctx.font, stroke: ctx.strokeStyle, fill: ctx.fillStyle, width: ctx.lineWidth });
    },
    fillText(text: string, x: number, y: number) {
      calls.push({ op: 'fill', text, x, y, font: ctx.font, stroke: ctx.strokeStyle, fill: ctx.fillStyle, width: ctx.lineWidth });
    },
  };
  return { ctx: ctx as unknown as CanvasRenderingContext2D & typeof ctx, calls };
}

afterEach(() => setTheme('dark'));

describe('captionLayout', () => {
  it.each([
    { h: 1080, layout: { fontSize: 24, step: 34, margin: 22, outline: 4 } },
    { h: 300, layout: { fontSize: 11, step: 15, margin: 10, outline: 2 } },
    { h: 2160, layout: { fontSize: 48, step: 67, margin: 43, outline: 9 } },
  ])('$h px high', ({ h, layout }) => expect(captionLayout(h)).toEqual(layout));
});

describe('drawCaptionLines', () => {
  it('grows three lines up from the bottom-left, each outlined then filled', () => {
    const { ctx, calls } = recordingContext();
    drawCaptionLines(ctx, 1080, ['E 120 m N 40 m', 'Altitude 35 m', 'Heading 090°']);
    expect(calls.map((c) => [c.op, c.text, c.x, c.y])).toEqual([
      ['stroke', 'E 120 m N 40 m', 22, 990],
      ['fill', 'E 120 m N 40 m', 22, 990],
      ['stroke', 'Altitude 35 m', 22, 1024],
      ['fill', 'Altitude 35 m', 22, 1024],
      ['stroke', 'Heading 090°', 22, 1058],
      ['fill', 'Heading 090°', 22, 1058],
    ]);
    expect(calls[0].font).toMatch(/^600 24px "Geist"/);
    expect(calls[0].width).toBe(4);
    expect([ctx.textAlign, ctx.textBaseline]).toEqual(['left', 'alphabetic']);
    expect(ctx.restore).toHaveBeenCalledTimes(1);
  });

  it.each([
    ['dark', 'rgba(0, 0, 0, 0.85)', '#f2f2f5'],
    ['light', 'rgba(255, 255, 255, 0.9)', '#101015'],
    ['gris', 'rgba(0, 0, 0, 0.85)', '#f2f2f5'],
  ] as const)('in the %s theme: halo %s, ink %s', (theme, halo, ink) => {
    setTheme(theme);
    const { ctx, calls } = recordingContext();
    drawCaptionLines(ctx, 300, ['one line']);
    expect([calls[0].stroke, calls[0].fill, calls[0].y]).toEqual([halo, ink, 290]);
  });
});
