import { describe, expect, it } from 'vitest';
import { placeMenu, placePopover, type Rect } from './overlayPlacement';

const rect = (left: number, top: number, width: number, height: number): Rect => ({
  left,
  top,
  right: left + width,
  bottom: top + height,
});
const view = { width: 1200, height: 800 };

describe('placeMenu', () => {
  it.each([
    { name: 'below a top-left anchor', anchor: rect(20, 40, 80, 28), content: 300, side: 'bas' as const,
      want: { left: 20, width: 248, top: 72, maxHeight: 720 } },
    { name: 'kept 8 px inside the right edge', anchor: rect(1150, 40, 40, 28), content: 300, side: 'bas' as const,
      want: { left: 944, width: 248, top: 72, maxHeight: 720 } },
    { name: 'kept 8 px inside the left edge', anchor: rect(-30, 40, 40, 28), content: 100, side: 'bas' as const,
      want: { left: 8, width: 248, top: 72, maxHeight: 720 } },
    { name: 'above when it does not fit below and there is more room above',
      anchor: rect(20, 700, 80, 28), content: 300, side: 'bas' as const,
      want: { left: 20, width: 248, bottom: 104, maxHeight: 688 } },
    { name: 'below near the bottom when it fits', anchor: rect(20, 700, 80, 28), content: 50, side: 'bas' as const,
      want: { left: 20, width: 248, top: 732, maxHeight: 60 } },
    { name: 'above when preferred and the room above exceeds 120', anchor: rect(20, 140, 80, 28), content: 50,
      side: 'haut' as const, want: { left: 20, width: 248, bottom: 664, maxHeight: 128 } },
    { name: 'below when preferred above but there is little room above', anchor: rect(20, 100, 80, 28),
      content: 50, side: 'haut' as const, want: { left: 20, width: 248, top: 132, maxHeight: 660 } },
    { name: 'above when preferred and more room above than below', anchor: rect(20, 790, 80, 8), content: 50,
      side: 'haut' as const, want: { left: 20, width: 248, bottom: 14, maxHeight: 778 } },
  ])('$name', ({ anchor, content, side, want }) => {
    expect(placeMenu(anchor, view, 248, content, side)).toEqual(want);
  });
});

describe('placePopover', () => {
  it.each([
    { name: 'above its anchor by default', refs: { anchor: rect(100, 500, 30, 30) }, height: 200,
      want: { left: 100, bottom: 308, versLeBas: false } },
    { name: 'below when taller than the room above and more room below', refs: { anchor: rect(100, 100, 30, 30) },
      height: 200, want: { left: 100, top: 138, versLeBas: true } },
    { name: 'above when it does not fit either way but the room above is larger',
      refs: { anchor: rect(100, 500, 30, 30) }, height: 900, want: { left: 100, bottom: 308, versLeBas: false } },
    { name: 'right-aligned with the anchor', refs: { anchor: rect(600, 500, 30, 30), alignRight: true }, height: 10,
      want: { left: 362, bottom: 308, versLeBas: false } },
    { name: 'centred on another element', refs: { anchor: rect(600, 500, 30, 30), centreOn: rect(400, 480, 100, 60) },
      height: 10, want: { left: 316, bottom: 328, versLeBas: false } },
    { name: 'the plate decides the vertical side', refs: { anchor: rect(100, 500, 30, 30), plate: rect(0, 460, 800, 80) },
      height: 10, want: { left: 100, bottom: 348, versLeBas: false } },
    { name: 'clamped inside the right edge', refs: { anchor: rect(1100, 500, 30, 30) }, height: 10,
      want: { left: 924, bottom: 308, versLeBas: false } },
  ])('$name', ({ refs, height, want }) => {
    expect(placePopover(refs, view, height)).toEqual(want);
  });

  it('puts the left edge at width - 276 in a window narrower than 284 px', () => {
    expect(placePopover({ anchor: rect(4, 300, 30, 30) }, { width: 250, height: 600 }, 10).left).toBe(-26);
  });
});
