import { listen, type UnlistenFn } from './events';
import { invoke } from './invoke';

export type Theme = 'dark' | 'light';

export interface WindowSize {
  width: number;
  height: number;
}

export interface CloseRequestedEvent {
  /** Keeps the window open; the page closes it later itself. */
  preventDefault(): void;
  readonly defaultPrevented: boolean;
}

export type CloseRequestedHandler = (event: CloseRequestedEvent) => void | Promise<void>;

// The host only tells the page about close requests while it knows a handler
// is installed, so each handler is also registered with the host under an id.
const CLOSE_REQUESTED = 'close-requested';
const closeHandlers = new Map<number, CloseRequestedHandler>();
let nextHandlerId = 1;
let pageListener: Promise<UnlistenFn> | undefined;

// A throwing handler must not keep the others from their say.
function report(error: unknown): void {
  if (typeof globalThis.reportError === 'function') {
    globalThis.reportError(error);
  } else {
    setTimeout(() => {
      throw error;
    });
  }
}

function forgetOnHost(id: number): void {
  void invoke('plugin:event|unlisten', { event: CLOSE_REQUESTED, eventId: id }).catch(() => {});
}

// Closes past every handler: the host forgets them first, so this close is not
// handed back to the page.
async function closeUnguarded(): Promise<void> {
  for (const id of Array.from(closeHandlers.keys())) {
    closeHandlers.delete(id);
    forgetOnHost(id);
  }
  await invoke('plugin:window|close');
}

// One event object for all handlers: any one of them keeps the window open.
async function dispatchCloseRequested(): Promise<void> {
  let prevented = false;
  const event: CloseRequestedEvent = {
    preventDefault: () => {
      prevented = true;
    },
    get defaultPrevented() {
      return prevented;
    },
  };
  for (const handler of Array.from(closeHandlers.values())) {
    try {
      await handler(event);
    } catch (error) {
      report(error);
    }
  }
  if (!prevented) {
    await closeUnguarded();
  }
}

function ensurePageListener(): Promise<UnlistenFn> {
  pageListener ??= listen(CLOSE_REQUESTED, () => {
    dispatchCloseRequested().catch(report);
  });
  return pageListener;
}

// The window this page runs in. Every call acts on it alone.
export class AppWindow {
  /** Asks the window to close; a page with a close-requested handler is asked first. */
  async close(): Promise<void> {
    await invoke('plugin:window|close');
  }

  async minimize(): Promise<void> {
    await invoke('plugin:window|minimize');
  }

  async toggleMaximize(): Promise<void> {
    await invoke('plugin:window|toggle_maximize');
  }

  isMaximized(): Promise<boolean> {
    return invoke<boolean>('plugin:window|is_maximized');
  }

  isMinimized(): Promise<boolean> {
    return invoke<boolean>('plugin:window|is_minimized');
  }

  /**
   * Moves the window with the pointer. Call it from a primary-button mousedown
   * while the button is still down; on the second press of a double click
   * (event.detail === 2) call toggleMaximize instead, so the window manager's
   * move does not swallow the double click.
   */
  async startDragging(): Promise<void> {
    await invoke('plugin:window|start_dragging');
  }

  /** The theme of the window's native parts; null follows the system again. */
  async setTheme(theme: Theme | null): Promise<void> {
    await invoke('plugin:window|set_theme', { theme });
  }

  theme(): Promise<Theme> {
    return invoke<Theme>('plugin:window|theme');
  }

  /** After every change of the window's size or maximised state. */
  onResized(handler: (size: WindowSize) => void): Promise<UnlistenFn> {
    return listen<WindowSize>('resized', (event) => handler(event.payload));
  }

  /**
   * While a handler is installed, closing the window (its own close, the system's
   * close) only calls the handlers; unless one of them calls preventDefault the
   * window then closes. To close later, remove the handler first, then close().
   */
  async onCloseRequested(handler: CloseRequestedHandler): Promise<UnlistenFn> {
    await ensurePageListener();
    const id = nextHandlerId++;
    closeHandlers.set(id, handler);
    try {
      await invoke('plugin:event|listen', { event: CLOSE_REQUESTED, handler: id });
    } catch (error) {
      closeHandlers.delete(id);
      throw error;
    }
    return () => {
      if (closeHandlers.delete(id)) {
        forgetOnHost(id);
      }
    };
  }
}

/** The labels of the windows whose page is open. */
export function getAllWindowLabels(): Promise<string[]> {
  return invoke<string[]>('plugin:window|get_all_windows');
}

let current: AppWindow | undefined;

export function getCurrentWindow(): AppWindow {
  current ??= new AppWindow();
  return current;
}
