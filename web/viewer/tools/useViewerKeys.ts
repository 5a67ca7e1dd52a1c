import { useEffect, useRef } from 'react';
import { keyAction, type KeyAction, type KeyContext } from './viewerKeys';

export interface KeyHandlers {
  context(): Omit<KeyContext, 'backdrops'>;
  /** Runs an action; answers false when it left the key alone after all (a digit nobody used). */
  run(action: KeyAction, event: KeyboardEvent): boolean | void;
  setHeightScale(on: boolean): void;
}

/** The viewer's window keys, in the bubbling phase so dialogs and menus act first. */
export function useViewerKeys(handlers: KeyHandlers): void {
  const live = useRef(handlers);
  live.current = handlers;

  useEffect(() => {
    let heightHeld = false;
    const release = () => {
      if (!heightHeld) return;
      heightHeld = false;
      live.current.setHeightScale(false);
    };
    const onKeyDown = (event: KeyboardEvent) => {
      const context = { ...live.current.context(), backdrops: document.querySelectorAll('.modal-backdrop').length };
      const action = keyAction(event, context);
      if (!action) return;
      if (action.type === 'heightScale') {
        heightHeld = true;
        live.current.setHeightScale(true);
        return;
      }
      if (action.type !== 'swallow' && live.current.run(action, event) === false) return;
      event.preventDefault();
    };
    const onKeyUp = (event: KeyboardEvent) => {
      if (event.key === 's' || event.key === 'S') release();
    };
    window.addEventListener('keydown', onKeyDown);
    window.addEventListener('keyup', onKeyUp);
    window.addEventListener('blur', release);
    return () => {
      window.removeEventListener('keydown', onKeyDown);
      window.removeEventListener('keyup', onKeyUp);
      window.removeEventListener('blur', release);
      release();
    };
  }, []);
}
