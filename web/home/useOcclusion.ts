import { useEffect, useState, type RefObject } from 'react';
import type { Occlusion } from './homeGlobe';
import { occlusionOf } from './occlusion';

type Ref = RefObject<HTMLElement | null>;

export interface OcclusionRefs {
  screen: Ref;
  gauche: readonly Ref[];
  droite: readonly Ref[];
  haut: readonly Ref[];
  bas: readonly Ref[];
}

const same = (a: Occlusion | null, b: Occlusion) =>
  a !== null && a.gauche === b.gauche && a.droite === b.droite && a.haut === b.haut && a.bas === b.bas;

/** Re-measured whenever the screen or one of its covering elements changes size; null until first measured. */
export function useOcclusion(refs: OcclusionRefs, watchKey: unknown): Occlusion | null {
  const [occlusion, setOcclusion] = useState<Occlusion | null>(null);
  useEffect(() => {
    const screen = refs.screen.current;
    if (!screen) return undefined;
    const box = (ref: Ref) => ref.current?.getBoundingClientRect() ?? null;
    const measure = () => {
      const next = occlusionOf(screen.getBoundingClientRect(), {
        gauche: refs.gauche.map(box),
        droite: refs.droite.map(box),
        haut: refs.haut.map(box),
        bas: refs.bas.map(box),
      });
      setOcclusion((previous) => (same(previous, next) ? previous : next));
    };
    if (typeof ResizeObserver === 'undefined') {
      measure();
      return undefined;
    }
    // The observer reports every element once after the next layout, so nothing forces one here.
    const observer = new ResizeObserver(measure);
    observer.observe(screen);
    for (const ref of [...refs.gauche, ...refs.droite, ...refs.haut, ...refs.bas]) if (ref.current) observer.observe(ref.current);
    return () => observer.disconnect();
    // The refs are stable; watchKey changes when a covering element appears or goes.
  }, [watchKey]);
  return occlusion;
}
