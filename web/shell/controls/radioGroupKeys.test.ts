import { afterEach, describe, expect, it } from 'vitest';
import { handleRadioGroupKeyDown, radioTabStop } from './radioGroupKeys';

afterEach(() => document.body.replaceChildren());

// A plain radio group, as a panel builds one without the choice row: b is checked, d disabled.
function group() {
  const root = document.createElement('div');
  root.setAttribute('role', 'radiogroup');
  const clicked: string[] = [];
  for (const name of ['a', 'b', 'c', 'd']) {
    const radio = document.createElement('button');
    radio.setAttribute('role', 'radio');
    radio.setAttribute('aria-checked', String(name === 'b'));
    radio.textContent = name;
    radio.disabled = name === 'd';
    radio.addEventListener('click', () => clicked.push(name));
    root.append(radio);
  }
  root.addEventListener('keydown', (event) => handleRadioGroupKeyDown(event));
  document.body.append(root);
  const radios = [...root.querySelectorAll('button')];
  return { root, radios, clicked };
}

describe('the radio-group keys', () => {
  it.each([
    { from: 'b', key: 'ArrowRight', to: 'c' },
    { from: 'c', key: 'ArrowDown', to: 'a' }, // d is disabled: wraps past it
    { from: 'a', key: 'ArrowLeft', to: 'c' },
    { from: 'b', key: 'ArrowUp', to: 'a' },
    { from: 'c', key: 'Home', to: 'a' },
    { from: 'a', key: 'End', to: 'c' },
  ])('$key from $from focuses and clicks $to', ({ from, key, to }) => {
    const { radios, clicked } = group();
    const start = radios.find((r) => r.textContent === from)!;
    start.focus();
    const event = new KeyboardEvent('keydown', { key, bubbles: true, cancelable: true });
    start.dispatchEvent(event);
    expect(event.defaultPrevented).toBe(true);
    expect(document.activeElement?.textContent).toBe(to);
    expect(clicked).toEqual([to]);
  });

  it('starts from the checked radio when the key comes from the group itself, and leaves other keys alone', () => {
    const { root, clicked } = group();
    const arrow = new KeyboardEvent('keydown', { key: 'ArrowRight', bubbles: true, cancelable: true });
    root.dispatchEvent(arrow);
    expect(clicked).toEqual(['c']);
    const letter = new KeyboardEvent('keydown', { key: 'x', bubbles: true, cancelable: true });
    root.dispatchEvent(letter);
    expect(letter.defaultPrevented).toBe(false);
    expect(clicked).toEqual(['c']);
  });

  it.each([
    { checked: [false, true, false], stop: 1 },
    { checked: [false, false], stop: 0 },
    { checked: [], stop: 0 },
  ])('puts the tab stop on $stop for $checked', ({ checked, stop }) => expect(radioTabStop(checked)).toBe(stop));
});
