// Default file name of every export: letters, digits and combining marks kept in
// any script, each run of anything else one "_", none at either end.
const UNSAFE_RUN = /[^\p{L}\p{N}\p{M}]+/gu;

export function safeFileName(text: string): string {
  return text.normalize('NFC').replace(UNSAFE_RUN, '_').replace(/^_+|_+$/g, '');
}
