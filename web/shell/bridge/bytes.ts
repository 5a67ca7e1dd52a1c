// Byte arrays cross the bridge as JSON arrays of numbers. Payloads run to many
// megabytes, so both directions are plain preallocated loops: spread and
// apply blow the stack or copy through iterators.

export function toByteArray(data: ArrayBufferView | ArrayBuffer): number[] {
  // A view may be a window into a larger buffer: copy only its own bytes.
  const bytes = ArrayBuffer.isView(data)
    ? new Uint8Array(data.buffer, data.byteOffset, data.byteLength)
    : new Uint8Array(data);
  const length = bytes.length;
  const out = new Array<number>(length);
  for (let i = 0; i < length; i++) {
    out[i] = bytes[i];
  }
  return out;
}

export function fromByteArray(values: ArrayLike<number>): Uint8Array {
  const length = values.length;
  const out = new Uint8Array(length);
  for (let i = 0; i < length; i++) {
    out[i] = values[i];
  }
  return out;
}
