// The one normalisation of every search, tag and folder-name comparison: accents, case
// and runs of whitespace make no difference.
export function normalizeText(text: string): string {
  return text
    .normalize('NFD')
    .replace(/[\u0300-\u036f]/g, '')
    .replace(/\s+/g, ' ')
    .trim()
    .toLowerCase();
}
