// Counts the non-blank lines of a file by streaming it, so a file of any size
// is counted without holding it, yielding between chunks to keep the page responsive.

const LF = 10;
const CR = 13;
const SPACE = 32;
const TAB = 9;

/** Line counting state carried across chunks, so a CRLF split over two chunks ends one line. */
export class LineCounter {
  count = 0;
  private filled = false;
  private afterCr = false;

  push(bytes: Uint8Array): void {
    // Without a CR in the chunk, line ends are found natively and a line is only
    // read up to its first non-blank byte.
    if (bytes.indexOf(CR) < 0) this.pushLfOnly(bytes);
    else this.pushAny(bytes);
  }

  private pushLfOnly(bytes: Uint8Array): void {
    let i = 0;
    const n = bytes.length;
    if (this.afterCr && n > 0 && bytes[0] === LF) i = 1;
    this.afterCr = false;
    while (i < n) {
      if (!this.filled) {
        const b = bytes[i];
        if (b === LF) {
          this.endLine();
          i++;
          continue;
        }
        if (b === SPACE || b === TAB) {
          i++;
          continue;
        }
        this.filled = true;
      }
      const end = bytes.indexOf(LF, i);
      if (end < 0) return;
      this.endLine();
      i = end + 1;
    }
  }

  private pushAny(bytes: Uint8Array): void {
    for (let i = 0; i < bytes.length; i++) {
      const b = bytes[i];
      if (b === LF) {
        if (this.afterCr) {
          this.afterCr = false;
          continue;
        }
        this.endLine();
      } else if (b === CR) {
        this.endLine();
        this.afterCr = true;
      } else {
        this.afterCr = false;
        if (b !== SPACE && b !== TAB) this.filled = true;
      }
    }
  }

  finish(): number {
    this.endLine();
    return this.count;
  }

  private endLine(): void {
    if (this.filled) this.count++;
    this.filled = false;
  }
}

/** Lines holding anything but blanks and tabs; rejects with an AbortError when the signal fires. */
export async function countNonBlankLines(file: Blob, signal?: AbortSignal): Promise<number> {
  const reader = file.stream().getReader();
  const counter = new LineCounter();
  const onAbort = () => void reader.cancel().catch(() => undefined);
  signal?.addEventListener('abort', onAbort, { once: true });
  try {
    for (;;) {
      if (signal?.aborted) throw new DOMException('Row count abandoned.', 'AbortError');
      const { done, value } = await reader.read();
      if (done) break;
      if (signal?.aborted) throw new DOMException('Row count abandoned.', 'AbortError');
      // Chunks of a file stream are small (64 KiB or so), each counted well inside one task.
      counter.push(value);
    }
    return counter.finish();
  } finally {
    signal?.removeEventListener('abort', onAbort);
  }
}
