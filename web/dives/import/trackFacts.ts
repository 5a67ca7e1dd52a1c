// The review's figures of an imported track.
const pad = (n: number) => String(n).padStart(2, '0');

/** "h:mm:ss" from an hour up, "m:ss" under it. */
export function formatImportDuration(ms: number): string {
  const total = Math.max(0, Math.round(ms / 1000));
  const hours = Math.floor(total / 3600);
  const minutes = Math.floor((total % 3600) / 60);
  const seconds = total % 60;
  return hours > 0 ? `${hours}:${pad(minutes)}:${pad(seconds)}` : `${minutes}:${pad(seconds)}`;
}

export const formatPointCount = (count: number) => count.toLocaleString('en-US');

/** The file's name without its last extension, as the track's first name. */
export function trackNameOf(fileName: string): string {
  const dot = fileName.lastIndexOf('.');
  return dot > 0 ? fileName.slice(0, dot) : fileName;
}
