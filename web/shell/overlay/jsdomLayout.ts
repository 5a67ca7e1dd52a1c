import { vi } from 'vitest';

/** jsdom lays nothing out; give every displayed element a box, as a browser would. Tests only. */
export function giveDisplayedElementsABox() {
  vi.spyOn(Element.prototype, 'getClientRects').mockImplementation(function (this: Element) {
    for (let el: Element | null = this; el; el = el.parentElement) {
      if (getComputedStyle(el).display === 'none') return [] as unknown as DOMRectList;
    }
    return [new DOMRect(0, 0, 10, 10)] as unknown as DOMRectList;
  });
}

/** jsdom has no keyboard-focus state: the focused element counts as showing it. */
export function treatFocusAsKeyboardFocus() {
  const matches = Element.prototype.matches;
  vi.spyOn(Element.prototype, 'matches').mockImplementation(function (this: Element, sel: string) {
    return sel === ':focus-visible' ? this === document.activeElement : matches.call(this, sel);
  });
}
