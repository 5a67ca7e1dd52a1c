const UNREACHABLE = /network|dns|connect|offline|error sending request|timed? ?out/i;

const messageOf = (error: unknown) => (error instanceof Error ? error.message : String(error));

/** What the crew reads for a failed check, download or install. */
export function updateErrorText(error: unknown): string {
  const message = messageOf(error);
  if (UNREACHABLE.test(message)) {
    return `Couldn't reach the update server. Check the internet connection and try again. (${message})`;
  }
  if (/signature/i.test(message)) {
    return `The downloaded update failed its security check and was not installed. (${message})`;
  }
  return message;
}

const megabytes = (bytes: number) => `${(bytes / 1_000_000).toFixed(1)} MB`;

// A size the server cannot have meant (zero or below) is no size.
const known = (total: number | null | undefined): total is number => typeof total === 'number' && total > 0;

export function formatDownloadSize(received: number, total: number | null | undefined): string {
  return known(total) ? `${megabytes(received)} of ${megabytes(total)}` : megabytes(received);
}

/** Null when the size is unknown: the bar is then indeterminate. */
export function downloadFraction(received: number, total: number | null | undefined): number | null {
  if (!known(total)) return null;
  return Math.min(1, Math.max(0, received / total));
}
