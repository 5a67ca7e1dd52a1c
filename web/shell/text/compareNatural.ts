// The one natural order of names on the page: "Dive 2" before "Dive 10", case and
// accents ignored. One collator, since making one costs far more than a comparison.
const collator = new Intl.Collator('en', { numeric: true, sensitivity: 'base' });

export function compareNatural(a: string, b: string): number {
  return collator.compare(a, b);
}
