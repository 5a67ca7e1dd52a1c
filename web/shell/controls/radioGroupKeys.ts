// Keys of a radio group: any element holding buttons of role "radio". Arrow Left and Arrow Up go
// to the previous enabled radio, Arrow Right and Arrow Down to the next, both wrapping round;
// Home and End to the first and last. The reached radio takes the focus and is clicked, so moving
// selects.

const RADIO = '[role="radio"]';

interface RadioKeyEvent {
  key: string;
  target: EventTarget | null;
  currentTarget: EventTarget | null;
  preventDefault(): void;
  stopPropagation(): void;
}

function reached(radios: HTMLButtonElement[], at: number, key: string): HTMLButtonElement | null {
  const n = radios.length;
  const step = (from: number, dir: 1 | -1) => {
    for (let k = 1; k <= n; k += 1) {
      const i = (((from + dir * k) % n) + n) % n;
      if (!radios[i].disabled) return radios[i];
    }
    return null;
  };
  if (key === 'ArrowLeft' || key === 'ArrowUp') return step(at, -1);
  if (key === 'ArrowRight' || key === 'ArrowDown') return step(at, 1);
  if (key === 'Home') return step(-1, 1);
  if (key === 'End') return step(n, -1);
  return null;
}

/** The index of the group's only tab stop: the checked radio, or the first when none is checked. */
export function radioTabStop(checked: readonly boolean[]): number {
  const at = checked.indexOf(true);
  return at < 0 ? 0 : at;
}

/** Handles a key pressed in the group (listen on the group itself); true when it moved, and the
 * key is then cancelled and stopped. */
export function handleRadioGroupKeyDown(event: RadioKeyEvent): boolean {
  const group = event.currentTarget as HTMLElement | null;
  if (!group || typeof group.querySelectorAll !== 'function') return false;
  const radios = [...group.querySelectorAll<HTMLButtonElement>(RADIO)];
  if (radios.length === 0) return false;
  let from = radios.indexOf(event.target as HTMLButtonElement);
  if (from < 0) from = radioTabStop(radios.map((radio) => radio.getAttribute('aria-checked') === 'true'));
  const target = reached(radios, from, event.key);
  if (!target) return false;
  event.preventDefault();
  event.stopPropagation();
  target.focus();
  target.click();
  return true;
}
