import { useLayoutEffect, useState, type RefObject } from 'react';

const NARROW = 'etroite';

/** Whether the view around the element leaves the readouts too little room (its `data-relnav`). */
export function useNarrowRelnav(element: RefObject<HTMLElement | null>, shown: boolean): boolean {
  const [narrow, setNarrow] = useState(false);
  useLayoutEffect(() => {
    const view = element.current?.parentElement?.closest<HTMLElement>('[data-relnav]') ?? null;
    if (!shown || !view) return undefined;
    const read = () => setNarrow(view.getAttribute('data-relnav') === NARROW);
    read();
    const watch = new MutationObserver(read);
    watch.observe(view, { attributes: true, attributeFilter: ['data-relnav'] });
    return () => watch.disconnect();
  }, [element, shown]);
  return narrow;
}
