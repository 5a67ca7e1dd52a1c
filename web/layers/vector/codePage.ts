/** Whether the page's decoder knows a label. */
function known(label: string): boolean {
  try {
    new TextDecoder(label);
    return true;
  } catch {
    return false;
  }
}

/**
 * The encoding of a .dbf's texts from its .cpg: a label the decoder knows, or a Windows
 * code page number (optionally after "ANSI "); anything else, or no .cpg, is UTF-8.
 * A code page the decoder lacks (437, 65001) reads as UTF-8 too: the geometry is what the
 * set is imported for, so its attributes never fail it.
 */
export function dbfEncoding(cpg: Uint8Array | null | undefined): string {
  if (!cpg) return 'utf-8';
  const text = new TextDecoder('utf-8').decode(cpg).replace(/\0/g, '').trim();
  if (text && known(text)) return text;
  const number = /^(?:ANSI\s+)?(\d+)$/i.exec(text);
  if (number && known(`windows-${number[1]}`)) return `windows-${number[1]}`;
  return 'utf-8';
}
