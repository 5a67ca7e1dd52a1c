import { occlusionFromBoxes, type OcclusionResult } from './occlusionFromBoxes';
import { findOcclusionParts, measureOcclusion, writeOcclusion, type OcclusionParts, type OcclusionTarget } from './measureOcclusion';

/**
 * Tells the scene, and the overlays through style variables, which part of the viewport
 * the panels hide: at once, on every resize of the parts, when the viewport gains or
 * loses children, when the column opens or closes, and when the dock ends its slide.
 * Returns the function that stops watching.
 */
export function watchOcclusion(viewport: HTMLElement, scene: OcclusionTarget | null): () => void {
  let last: OcclusionResult | null = null;
  const run = () => {
    const parts = findOcclusionParts(viewport);
    const result = occlusionFromBoxes(measureOcclusion(parts));
    writeOcclusion(viewport, scene, result, last);
    last = result;
    return parts;
  };
  if (typeof ResizeObserver === 'undefined') {
    run();
    return () => undefined;
  }

  // Observing reports every element once after the next layout: the first pass forces none.
  const resizes = new ResizeObserver(() => run());
  let sized = new Set<Element>();
  const changes = new MutationObserver(() => watch(run()));
  const watch = (parts: OcclusionParts) => {
    const now = new Set(
      [parts.viewport, parts.canvas, parts.leftPanel, parts.inspector, parts.column, parts.dock, parts.readout, parts.viewBar].filter(
        (e): e is Element => e !== null,
      ),
    );
    for (const element of sized) if (!now.has(element)) resizes.unobserve(element);
    for (const element of now) if (!sized.has(element)) resizes.observe(element);
    sized = now;
    if (parts.column) changes.observe(parts.column, { attributes: true, attributeFilter: ['data-ouverte'] });
  };
  changes.observe(viewport, { childList: true });
  watch(findOcclusionParts(viewport));

  const onTransition = (event: TransitionEvent) => {
    const target = event.target as Element | null;
    if (event.propertyName === 'left' && target?.parentElement === viewport && target.classList.contains('dock')) run();
  };
  viewport.addEventListener('transitionend', onTransition);
  viewport.addEventListener('transitioncancel', onTransition);
  return () => {
    resizes.disconnect();
    changes.disconnect();
    viewport.removeEventListener('transitionend', onTransition);
    viewport.removeEventListener('transitioncancel', onTransition);
  };
}
