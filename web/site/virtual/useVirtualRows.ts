import { useCallback, useEffect, useLayoutEffect, useRef, useState, type RefObject } from 'react';
import { flushSync } from 'react-dom';
import { bringDelta, findScroller, FIRST_RENDER, HEADER_OFFSET, OVERSCAN, rowWindow, scrollerBox, type RowWindow, type Scroller } from './windowing';

export interface VirtualRows extends RowWindow {
  /** Scrolls the least amount that shows row i between the margins. */
  bring(index: number, topMargin: number, bottomMargin: number): void;
  measure(): void;
  scroller(): Scroller | null;
}

const same = (a: RowWindow, b: RowWindow) => a.debut === b.debut && a.fin === b.fin && a.premierVisible === b.premierVisible;

/** Which rows of a long list are near the view, recomputed as it scrolls or resizes. */
export function useVirtualRows(
  container: RefObject<HTMLElement | null>,
  positions: ArrayLike<number>,
  count: number,
  overscan = OVERSCAN,
  headerOffset = HEADER_OFFSET,
): VirtualRows {
  const [win, setWin] = useState<RowWindow>(() => ({ debut: 0, fin: Math.min(count, FIRST_RENDER + 1), premierVisible: 0 }));
  const measured = useRef(false);
  const live = useRef({ positions, count, overscan, headerOffset });
  live.current = { positions, count, overscan, headerOffset };
  const scrollerRef = useRef<Scroller | null>(null);

  const measure = useCallback(() => {
    const list = container.current;
    if (!list) return;
    const scroller = (scrollerRef.current ??= findScroller(list));
    const box = scrollerBox(scroller);
    const top = list.getBoundingClientRect().top;
    const { positions: p, count: n, overscan: o, headerOffset: h } = live.current;
    const next = rowWindow(p, n, box.top - top, box.bottom - top, o, h);
    measured.current = true;
    setWin((current) => (same(current, next) ? current : next));
  }, [container]);

  useLayoutEffect(() => {
    if (measured.current) measure();
    else setWin((current) => ({ ...current, fin: Math.min(count, FIRST_RENDER + 1) }));
  }, [positions, count, measure]);

  useEffect(() => {
    const list = container.current;
    if (!list) return undefined;
    const scroller = (scrollerRef.current = findScroller(list));
    const frame = requestAnimationFrame(measure);
    // Drawn inside the scroll event, as a plain list would: a render left for later dirties the
    // layout the next scroll event then has to read.
    const onScroll = () => flushSync(measure);
    scroller.addEventListener('scroll', onScroll, { passive: true });
    window.addEventListener('resize', measure);
    const observer = typeof ResizeObserver === 'undefined' ? null : new ResizeObserver(() => measure());
    if (observer) {
      if (scroller instanceof HTMLElement) observer.observe(scroller);
      const site = list.closest('.site');
      if (site) observer.observe(site);
    }
    return () => {
      cancelAnimationFrame(frame);
      scroller.removeEventListener('scroll', onScroll);
      window.removeEventListener('resize', measure);
      observer?.disconnect();
    };
  }, [container, measure]);

  const bring = useCallback(
    (index: number, topMargin: number, bottomMargin: number) => {
      const list = container.current;
      const { positions: p, count: n } = live.current;
      if (!list || index < 0 || index >= n) return;
      const scroller = (scrollerRef.current ??= findScroller(list));
      const box = scrollerBox(scroller);
      const listTop = list.getBoundingClientRect().top;
      const top = listTop + p[index];
      const bottom = listTop + p[index + 1] - 2;
      const delta = bringDelta(top, bottom, box.top, box.bottom, topMargin, bottomMargin);
      if (delta === 0) return;
      if (scroller instanceof HTMLElement) scroller.scrollTop += delta;
      else window.scrollBy(0, delta);
      measure();
    },
    [container, measure],
  );

  return { ...win, bring, measure, scroller: () => scrollerRef.current };
}
