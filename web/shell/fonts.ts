// Font texts for canvas drawing; the same families as --font-ui and --font-value.
const UI_FAMILIES = '"Geist", -apple-system, "Segoe UI", system-ui, sans-serif';
const MONO_FAMILIES = '"Geist Mono", ui-monospace, "Cascadia Mono", monospace';

export function uiFont(size: number, weight = 600): string {
  return `${weight} ${size}px ${UI_FAMILIES}`;
}

export function monoFont(size: number, weight = 600): string {
  return `${weight} ${size}px ${MONO_FAMILIES}`;
}

/** Warms the faces canvas painters use; never rejects. */
export function loadFonts(fonts: FontFaceSet | undefined = globalThis.document?.fonts): Promise<void> {
  if (!fonts || typeof fonts.load !== 'function') return Promise.resolve();
  return Promise.all([fonts.load('600 28px "Geist Mono"'), fonts.load('600 28px "Geist"')]).then(
    () => undefined,
    () => undefined,
  );
}
