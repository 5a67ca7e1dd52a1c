import type { SelectionType, ViewerSelection } from './selectionTypes';

type Listed = Exclude<SelectionType, 'contexte' | 'houle'>;

/** The record lists a selection can point into; a kind the window does not hold yet lists nothing. */
export type SelectableLists = Partial<Record<Listed, readonly { id: string }[]>>;

export function selectionListed(selection: ViewerSelection, lists: SelectableLists): boolean {
  if (selection.type === 'contexte' || selection.type === 'houle') return true;
  return (lists[selection.type] ?? []).some((item) => item.id === selection.id);
}
