const grouped = new Intl.NumberFormat('en-US');

/** The heading above the list: the total, or while searching how many of them match. */
export function listHeading(shown: number, total: number, searching: boolean): { label: string; count: string } {
  return searching
    ? { label: 'Matching', count: `${grouped.format(shown)} / ${grouped.format(total)}` }
    : { label: 'Projects', count: grouped.format(total) };
}

export const noMatchText = (search: string) => `No project matches “${search}”.`;
