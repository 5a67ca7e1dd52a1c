export const CONTEXT_LOST_CONSOLE = '[Velmora3] WebGL context lost -- render loop stopped. Reload the viewport to recover.';
export const CONTEXT_LOST_NOTICE =
  'The 3D view stopped because its graphics context was lost. Reopen the project to restore it.';

/** Tells the crew, over the frozen view, that it stopped and how to get it back. */
export function showContextLostNotice(container: HTMLElement): HTMLElement {
  const line = container.ownerDocument.createElement('p');
  line.className = 'vue-perdue';
  line.setAttribute('role', 'alert');
  line.textContent = CONTEXT_LOST_NOTICE;
  container.append(line);
  return line;
}
