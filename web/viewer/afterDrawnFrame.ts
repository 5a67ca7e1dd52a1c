/**
 * Resolves after two animation frames: the scene's loop, asked for its frames before this call,
 * draws in the first, and that picture is on screen by the second.
 */
export function afterDrawnFrame(): Promise<void> {
  return new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(() => resolve())));
}
