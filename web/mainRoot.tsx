import { StrictMode } from 'react';
import { createRoot } from 'react-dom/client';
import { App } from './app';
// Last, as before the split: the shared motion layer follows the interface's sheets.
import './shell/motion.css';

/** The interface itself, in its own chunk: React and the root component. */
export function renderMain(root: HTMLElement): void {
  createRoot(root).render(
    <StrictMode>
      <App />
    </StrictMode>,
  );
}
