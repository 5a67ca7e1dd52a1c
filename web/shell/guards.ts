// Document-wide guards that make the page behave like a desktop program: no
// browser menu, reload, file navigation or whole-page select-all.

const EDITABLE = "input, textarea, [contenteditable='true']";

export function isEditableTarget(target: EventTarget | null): boolean {
  if (!(target instanceof HTMLElement)) return false;
  return target.isContentEditable || target.closest(EDITABLE) !== null;
}

export function hasCopyableSelection(selection: Selection | null): boolean {
  return selection !== null && !selection.isCollapsed && selection.toString().trim() !== '';
}

export interface KeyLike {
  key: string;
  ctrlKey: boolean;
  metaKey: boolean;
  altKey: boolean;
  shiftKey?: boolean;
}

/** F5 with any modifiers, and Ctrl/Meta+R with or without Shift; also inside fields. */
export function isReloadKey(event: KeyLike): boolean {
  if (event.key === 'F5') return true;
  return (event.ctrlKey || event.metaKey) && (event.key === 'r' || event.key === 'R');
}

export function isSelectAllKey(event: KeyLike): boolean {
  return (event.ctrlKey || event.metaKey) && !event.altKey && (event.key === 'a' || event.key === 'A');
}

export function installGuards(doc: Document = document): void {
  const view = doc.defaultView;
  doc.addEventListener('contextmenu', (event) => {
    if (isEditableTarget(event.target) || hasCopyableSelection(view?.getSelection() ?? null)) return;
    event.preventDefault();
  });
  doc.addEventListener('keydown', (event) => {
    if (isReloadKey(event)) event.preventDefault();
  });
  doc.addEventListener('dragover', (event) => {
    event.preventDefault();
    if (event.dataTransfer) event.dataTransfer.dropEffect = 'none';
  });
  // Drop zones stop propagation, so only drops outside every zone land here.
  doc.addEventListener('drop', (event) => {
    event.preventDefault();
  });
  doc.addEventListener('keydown', (event) => {
    if (isSelectAllKey(event) && !isEditableTarget(event.target)) event.preventDefault();
  });
}
