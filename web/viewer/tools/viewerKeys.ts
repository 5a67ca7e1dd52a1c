/** A key the viewer acts on; none leaves the key to the page. */
export type KeyAction =
  | { type: 'armPoi' }
  | { type: 'armMeasure' }
  | { type: 'column' }
  | { type: 'relnav' }
  | { type: 'frame' }
  | { type: 'heightScale' }
  | { type: 'mark'; kind: 'terrain' | 'absolute' }
  | { type: 'swallow' }
  | { type: 'digit' }
  | { type: 'handles' }
  | { type: 'measureEscape' }
  | { type: 'measureEnter' }
  | { type: 'measureBackspace' }
  | { type: 'cancelAll' }
  | { type: 'palette' }
  | { type: 'sheet' };

export interface KeyContext {
  /** How many ".modal-backdrop" elements are on the page. */
  backdrops: number;
  sheetOpen: boolean;
  paletteOpen: boolean;
  cockpit: boolean;
  measuring: boolean;
  draftPoints: number;
  /** Point placing or model placing armed. */
  placing: boolean;
  modelSelected: boolean;
  has: { points: boolean; waterColumn: boolean; relnav: boolean; models: boolean };
}

export interface KeyEventLike {
  key: string;
  code?: string;
  ctrlKey: boolean;
  metaKey: boolean;
  altKey: boolean;
  shiftKey: boolean;
  repeat: boolean;
  defaultPrevented: boolean;
  target: EventTarget | null;
}

const TYPING_WITH_SELECT = "input, textarea, select, [contenteditable=''], [contenteditable='true']";
const TYPING = "input, textarea, [contenteditable=''], [contenteditable='true']";
const ARIA_CONTROLS = ['button', 'checkbox', 'switch', 'radio', 'tab', 'option', 'menuitem', 'menuitemcheckbox', 'menuitemradio', 'slider', 'spinbutton', 'combobox'];

const element = (target: EventTarget | null): Element | null =>
  typeof Element !== 'undefined' && target instanceof Element ? target : null;

function within(target: EventTarget | null, selector: string): boolean {
  const el = element(target);
  if (!el) return false;
  return (el as HTMLElement).isContentEditable === true || el.closest(selector) !== null;
}

/** A button, link, summary or ARIA control has the focus; a tree item does not count. */
function onControl(target: EventTarget | null): boolean {
  const el = element(target);
  if (!el) return false;
  if (el.getAttribute('role') === 'treeitem') return false;
  const tag = el.tagName.toLowerCase();
  if (tag === 'button' || tag === 'summary' || (tag === 'a' && el.hasAttribute('href'))) return true;
  return ARIA_CONTROLS.includes(el.getAttribute('role') ?? '');
}

function digitOf(event: KeyEventLike): boolean {
  return /^[0-9]$/.test(event.key) || /^(Digit|Numpad)[0-9]$/.test(event.code ?? '');
}

/** What a window key does in the viewer, by the ignore rules of each key. */
export function keyAction(event: KeyEventLike, ctx: KeyContext): KeyAction | null {
  const key = event.key.length === 1 ? event.key.toLowerCase() : event.key;
  const commandKey = event.ctrlKey || event.metaKey || event.altKey;

  if (key === 'k' && (event.ctrlKey || event.metaKey) && !event.altKey) {
    // Always consumed; under a dialog it does nothing else.
    return ctx.backdrops > 0 ? { type: 'swallow' } : { type: 'palette' };
  }
  // The palette is modal without a backdrop: every other key counts as under a dialog.
  const dialog = ctx.backdrops > 0 || ctx.paletteOpen;

  if (event.key === '?') {
    if (commandKey || within(event.target, TYPING_WITH_SELECT)) return null;
    if (ctx.paletteOpen || ctx.backdrops > (ctx.sheetOpen ? 1 : 0)) return null;
    return { type: 'sheet' };
  }

  if (digitOf(event)) {
    if (commandKey || event.shiftKey || event.repeat || event.defaultPrevented || dialog) return null;
    if (within(event.target, TYPING_WITH_SELECT) || within(event.target, "[role='listbox'], [role='menu'], .surgissant")) return null;
    return ctx.has.points ? { type: 'digit' } : null;
  }

  if (ctx.cockpit || dialog) return null;

  switch (key) {
    case 'p':
    case 'm':
    case 'c':
    case 't': {
      if (commandKey || event.repeat || within(event.target, TYPING_WITH_SELECT)) return null;
      if (key === 'p') return ctx.has.points ? { type: 'armPoi' } : null;
      if (key === 'm') return { type: 'armMeasure' };
      if (key === 'c') return ctx.has.waterColumn ? { type: 'column' } : null;
      return ctx.has.relnav ? { type: 'relnav' } : null;
    }
    case 'f':
      return commandKey || within(event.target, TYPING_WITH_SELECT) ? null : { type: 'frame' };
    case 's':
      return event.repeat || within(event.target, TYPING) ? null : { type: 'heightScale' };
    case 'o':
    case 'i':
      if (commandKey || within(event.target, TYPING_WITH_SELECT) || !ctx.has.points) return null;
      return event.repeat ? { type: 'swallow' } : { type: 'mark', kind: key === 'o' ? 'terrain' : 'absolute' };
    case ' ':
      if (!ctx.modelSelected || !ctx.has.models || event.defaultPrevented) return null;
      return within(event.target, TYPING) || onControl(event.target) ? null : { type: 'handles' };
    case 'Escape':
    case 'Enter':
    case 'Backspace': {
      if (event.defaultPrevented || within(event.target, TYPING)) return null;
      if (ctx.measuring) {
        if (key === 'Escape') return { type: 'measureEscape' };
        if (key === 'Enter') return { type: 'measureEnter' };
        return ctx.draftPoints > 0 ? { type: 'measureBackspace' } : null;
      }
      return key === 'Escape' && ctx.placing ? { type: 'cancelAll' } : null;
    }
    default:
      return null;
  }
}

export const NEXT_HANDLES = { none: 'translate', translate: 'rotate', rotate: 'scale', scale: 'translate' } as const;
