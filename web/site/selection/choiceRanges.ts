/** A choice of item rows and the key ranges grow from. */
export interface SiteChoice {
  keys: readonly string[];
  anchor: string | null;
}

/** The keys between two item keys, in the order the list shows them. */
export function rangeBetween(order: readonly string[], from: string, to: string): string[] {
  const a = order.indexOf(from);
  const b = order.indexOf(to);
  if (a < 0 || b < 0) return b >= 0 ? [to] : [];
  return order.slice(Math.min(a, b), Math.max(a, b) + 1);
}

export interface ClickModifiers {
  toggle: boolean;
  range: boolean;
}

/** The choice a click on an item leaves: plain, Ctrl (toggle), Shift (range), Ctrl+Shift (range added). */
export function clickChoice(order: readonly string[], choice: SiteChoice, key: string, mods: ClickModifiers): SiteChoice {
  if (mods.range) {
    const anchor = choice.anchor !== null && order.includes(choice.anchor) ? choice.anchor : key;
    const range = rangeBetween(order, anchor, key);
    const keys = mods.toggle ? [...new Set([...choice.keys, ...range])] : range;
    return { keys, anchor };
  }
  if (mods.toggle) {
    const keys = choice.keys.includes(key) ? choice.keys.filter((k) => k !== key) : [...choice.keys, key];
    return { keys, anchor: key };
  }
  return { keys: [key], anchor: key };
}

/**
 * Shift+arrow or Shift+Home/End: the anchor stays while shown, else it becomes the focused item
 * (or the target); the choice is the range from it to the target.
 */
export function extendChoice(order: readonly string[], choice: SiteChoice, focused: string | null, target: string): SiteChoice {
  let anchor = choice.anchor;
  if (anchor === null || !order.includes(anchor)) anchor = focused !== null && order.includes(focused) ? focused : target;
  return { keys: rangeBetween(order, anchor, target), anchor };
}

/** Ctrl+A: the focused block's items, or everything once those are already chosen (or the block has none). */
export function selectAllStep(blockItems: readonly string[], allItems: readonly string[], chosen: readonly string[]): string[] {
  const same = blockItems.length > 0 && blockItems.length === chosen.length && blockItems.every((key) => chosen.includes(key));
  return same || blockItems.length === 0 ? [...allItems] : [...blockItems];
}
