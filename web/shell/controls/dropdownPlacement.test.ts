import { describe, expect, it } from 'vitest';
import type { Rect } from '../overlay/overlayPlacement';
import { placeDropdown } from './dropdownPlacement';

const button = (left: number, top: number): Rect => ({ left, top, right: left + 120, bottom: top + 26 });
const view = { width: 1280, height: 720 };
const list = { width: 200, height: 150 };

describe('placeDropdown', () => {
  it.each([
    { name: 'below the button, 4 apart', at: button(100, 100), want: { left: 100, top: 130 } },
    { name: 'below when it ends exactly 8 above the bottom', at: button(100, 532), want: { left: 100, top: 562 } },
    { name: 'above when it would end 7 above the bottom', at: button(100, 533), want: { left: 100, top: 379 } },
    { name: 'above a button at the bottom edge', at: button(100, 690), want: { left: 100, top: 536 } },
    { name: 'kept 8 inside the right edge', at: button(1200, 100), want: { left: 1072, top: 130 } },
    { name: 'kept 8 inside the left edge', at: button(2, 100), want: { left: 8, top: 130 } },
  ])('$name', ({ at, want }) => {
    expect(placeDropdown(at, list, view)).toEqual(want);
  });

  it.each([
    { name: 'no room either side: 8 from the top', at: button(20, 100), viewport: { width: 400, height: 200 }, want: { left: 20, top: 8 } },
    { name: 'a window narrower than the list: 8 from the left', at: button(20, 10), viewport: { width: 150, height: 720 }, want: { left: 8, top: 40 } },
  ])('$name', ({ at, viewport, want }) => {
    expect(placeDropdown(at, list, viewport)).toEqual(want);
  });
});
