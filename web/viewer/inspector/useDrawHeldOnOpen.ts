import { useLayoutEffect, useRef } from 'react';

export interface DrawHolder {
  holdNextDraw(): void;
}

/**
 * When the inspector opens, the scene's next frame would draw the picture where it is about
 * to leave (the occlusion glue moves it once the panel is laid out, in that same frame), and
 * the panel would wait for that redraw; the scene keeps its picture for that one frame instead.
 */
export function useDrawHeldOnOpen(scene: DrawHolder | null, open: boolean): void {
  const wasOpen = useRef(open);
  useLayoutEffect(() => {
    if (open && !wasOpen.current) scene?.holdNextDraw();
    wasOpen.current = open;
  }, [scene, open]);
}
