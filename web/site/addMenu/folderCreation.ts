import { useSyncExternalStore } from 'react';

// The add menu's "New folder" calls whichever list registered last.
type Handler = () => void;
const handlers: Handler[] = [];
const listeners = new Set<() => void>();

export function registerNewFolder(handler: Handler): () => void {
  handlers.push(handler);
  listeners.forEach((listener) => listener());
  return () => {
    const at = handlers.lastIndexOf(handler);
    if (at >= 0) handlers.splice(at, 1);
    listeners.forEach((listener) => listener());
  };
}

export const currentNewFolder = (): Handler | null => handlers[handlers.length - 1] ?? null;

export function useNewFolderHandler(): Handler | null {
  return useSyncExternalStore(
    (listener) => {
      listeners.add(listener);
      return () => void listeners.delete(listener);
    },
    currentNewFolder,
    currentNewFolder,
  );
}
