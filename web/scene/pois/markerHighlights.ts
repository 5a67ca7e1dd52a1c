// Which markers stand out (selected, chosen, hovered) and which are shown at all; each change
// bumps the version the clustering and the instance buffers follow, and only a real change does.

export class MarkerHighlights {
  selected: string | null = null;
  hovered: string | null = null;
  choice: ReadonlySet<string> = new Set();
  filter: ReadonlySet<string> | null = null;
  layerVisible = true;
  clustering = true;
  version = 0;

  setSelected(id: string | null): void {
    if (id !== this.selected) (this.selected = id), this.version++;
  }

  setHover(id: string | null): void {
    if (id !== this.hovered) (this.hovered = id), this.version++;
  }

  setChoice(ids: ReadonlySet<string>): void {
    if (sameMembers(ids, this.choice)) return;
    this.choice = new Set(ids);
    this.version++;
  }

  setFilter(ids: ReadonlySet<string> | null): void {
    if (ids === null ? this.filter === null : this.filter !== null && sameMembers(ids, this.filter)) return;
    this.filter = ids === null ? null : new Set(ids);
    this.version++;
  }

  setLayerVisible(on: boolean): void {
    if (on !== this.layerVisible) (this.layerVisible = on), this.version++;
  }

  setClustering(on: boolean): void {
    if (on !== this.clustering) (this.clustering = on), this.version++;
  }

  isHighlighted(id: string): boolean {
    return id === this.selected || id === this.hovered || this.choice.has(id);
  }

  /** Shown: the layer is on and the point passes the filter. */
  passes(id: string): boolean {
    return this.layerVisible && (this.filter === null || this.filter.has(id));
  }
}

function sameMembers(a: ReadonlySet<string>, b: ReadonlySet<string>): boolean {
  if (a.size !== b.size) return false;
  for (const id of a) if (!b.has(id)) return false;
  return true;
}
