import { createContext } from 'react';

export type VisibilityCallback = (visible: boolean) => void;

export interface VisibilityWatcher {
  watch(element: Element, callback: VisibilityCallback): () => void;
  disconnect(): void;
}

/** One observer for a whole list, so hundreds of cards do not each make their own. */
export function createVisibilityWatcher(root: Element | null): VisibilityWatcher {
  const callbacks = new Map<Element, VisibilityCallback>();
  if (typeof IntersectionObserver === 'undefined') {
    // Without the observer every card counts as shown.
    return {
      watch: (_element, callback) => {
        callback(true);
        return () => {};
      },
      disconnect: () => {},
    };
  }
  const observer = new IntersectionObserver(
    (entries) => {
      for (const entry of entries) callbacks.get(entry.target)?.(entry.isIntersecting);
    },
    // A card's height ahead, so thumbnails are ready as they scroll in.
    { root, rootMargin: '124px 0px' },
  );
  return {
    watch(element, callback) {
      callbacks.set(element, callback);
      observer.observe(element);
      return () => {
        callbacks.delete(element);
        observer.unobserve(element);
      };
    },
    disconnect() {
      callbacks.clear();
      observer.disconnect();
    },
  };
}

export const VisibilityContext = createContext<VisibilityWatcher | null>(null);
