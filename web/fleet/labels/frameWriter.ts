// Writes to the DOM only what changed since the last frame, so a still scene costs no style work.
export class FrameWriter {
  private readonly written = new WeakMap<Element, Map<string, string | null>>();

  private changed(element: Element, key: string, value: string | null): boolean {
    let values = this.written.get(element);
    if (!values) this.written.set(element, (values = new Map()));
    if (values.has(key) && values.get(key) === value) return false;
    values.set(key, value);
    return true;
  }

  transform(element: HTMLElement, value: string): void {
    if (this.changed(element, 'transform', value)) element.style.transform = value;
  }

  hidden(element: HTMLElement, hidden: boolean): void {
    if (this.changed(element, 'hidden', hidden ? '1' : null)) element.style.visibility = hidden ? 'hidden' : 'visible';
  }

  style(element: HTMLElement, name: 'width' | 'height', value: string): void {
    if (this.changed(element, name, value)) element.style[name] = value;
  }

  attribute(element: Element, name: string, value: string | null): void {
    if (!this.changed(element, `@${name}`, value)) return;
    if (value === null) element.removeAttribute(name);
    else element.setAttribute(name, value);
  }
}
