/** A set that cannot be imported; its message is shown to the crew unchanged. */
export class ShapefileReadError extends Error {
  override readonly name = 'ShapefileReadError';
}
