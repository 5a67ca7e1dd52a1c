  // A Uint8Array in the arguments goes out as the JSON array of its numbers, written straight
  // from the bytes: building a JavaScript array of millions of numbers first costs several times
  // more. The marker carries a random part, so no text of the page can be taken for one.
  const BYTES_MARK = '\u0000bytes-' + Math.random().toString(36).slice(2) + ':';
  const DIGIT_COUNT = new Uint8Array(256);
  const DIGITS = new Uint8Array(256 * 3);
  for (let value = 0; value < 256; value += 1) {
    const text = String(value);
    DIGIT_COUNT[value] = text.length;
    for (let i = 0; i < text.length; i += 1) DIGITS[value * 3 + i] = text.charCodeAt(i);
  }

  function byteArrayText(bytes) {
    const out = new Uint8Array(bytes.length * 4 + 2);
    let o = 0;
    out[o++] = 91; // [
    for (let i = 0; i < bytes.length; i += 1) {
      const value = bytes[i];
      const count = DIGIT_COUNT[value];
      const at = value * 3;
      out[o] = DIGITS[at];
      out[o + 1] = DIGITS[at + 1];
      out[o + 2] = DIGITS[at + 2];
      o += count;
      out[o++] = 44; // ,
    }
    if (bytes.length > 0) o -= 1;
    out[o++] = 93; // ]
    return new TextDecoder('latin1').decode(out.subarray(0, o));
  }

  // The call's text with each marker replaced by the number array of its bytes.
  function withByteArrayTexts(text, byteArrays) {
    const marker = JSON.stringify(BYTES_MARK).slice(0, -1);
    let result = '';
    let from = 0;
    for (;;) {
      const at = text.indexOf(marker, from);
      if (at < 0) break;
      const end = text.indexOf('"', at + marker.length);
      result += text.slice(from, at) + byteArrayText(byteArrays[Number(text.slice(at + marker.length, end))]);
      from = end + 1;
    }
    return result + text.slice(from);
  }

  // One pass over the arguments: the call's text, or the frame to post when its bytes are many.
  function encodeCall(message) {
    const byteArrays = [];
    let total = 0;
    const text = JSON.stringify(message, function (key, value) {
      if (value instanceof Uint8Array) {
        byteArrays.push(value);
        total += value.length;
        return BYTES_MARK + (byteArrays.length - 1);
      }
      return value;
    });
    if (byteArrays.length === 0) return { text: text };
    if (total >= FRAME_MIN) return { frame: frameOf(message, text, byteArrays, total) };
    return { text: withByteArrayTexts(text, byteArrays) };
  }
