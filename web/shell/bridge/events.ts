import { invoke } from './invoke';
import { hostIpc, type HostEvent } from './ipc';

export type UnlistenFn = () => void;
export type EventHandler<T> = (event: HostEvent<T>) => void;

export async function listen<T = unknown>(event: string, handler: EventHandler<T>): Promise<UnlistenFn> {
  return hostIpc().listen(event, handler as EventHandler<unknown>);
}

export async function once<T = unknown>(event: string, handler: EventHandler<T>): Promise<UnlistenFn> {
  let fired = false;
  let unlisten: UnlistenFn | undefined;
  unlisten = await listen<T>(event, (message) => {
    if (fired) {
      return;
    }
    fired = true;
    unlisten?.();
    handler(message);
  });
  // The event may have fired before listen's promise settled.
  if (fired) {
    unlisten();
  }
  return unlisten;
}

// The host sends page events to every window, the sender included.
export async function emit(event: string, payload?: unknown): Promise<void> {
  await invoke('plugin:event|emit', { event, payload });
}

export async function emitTo(target: string, event: string, payload?: unknown): Promise<void> {
  await invoke('plugin:event|emit_to', { target, event, payload });
}
