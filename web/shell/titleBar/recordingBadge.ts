const two = (n: number): string => String(n).padStart(2, '0');

export function formatElapsed(ms: number): string {
  if (!Number.isFinite(ms) || ms <= 0) return '0:00';
  const total = Math.floor(ms / 1000);
  const h = Math.floor(total / 3600);
  const m = Math.floor((total % 3600) / 60);
  const s = total % 60;
  return h > 0 ? `${h}:${two(m)}:${two(s)}` : `${m}:${two(s)}`;
}

export function recordingBadgeText(names: readonly string[]): string | null {
  if (names.length === 0) return null;
  if (names.length === 1) return `REC \u00b7 ${names[0]}`;
  return `REC \u00b7 ${names.length} vehicles`;
}
