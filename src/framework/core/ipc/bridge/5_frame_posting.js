  // A call whose byte arrays hold FRAME_MIN bytes or more is posted instead as one binary frame
  // to the host's frame address on the page's own origin, where the socket or the message
  // handler would copy and convert every byte. The body is a Blob for a browser, which hands it
  // over whole, and buffers for the desktop engine, which cannot read a Blob body. Layout: a
  // 32-bit little-endian length, the call's JSON text, then the bytes of each array; in the
  // text each array is the marker and its index. The reply comes back like any other.
  const FRAME_MIN = 65536;
  const FRAME_FAILED = 'Sending the call to the host failed: ';
  // The host's cap on a posted call (fw::kMostFrameBytes). It refuses a larger one before reading
  // it, by closing the connection, which a browser reports only as a failed fetch: the same
  // refusal is given here, with the host's words.
  const FRAME_MOST = 1073741824;
  // The desktop engine holds copies of a whole posted body in the host's process besides the
  // host's own: a larger frame goes in pieces of this size, one after another, so only one
  // piece is ever copied.
  const FRAME_PIECE = 8388608;

  // The length goes along, so the desktop engine's host, which sees no Content-Length, can refuse
  // an oversized call before reading it and read the rest into one buffer.
  function frameAddress(length) {
    return hostAddress('/__velmora/ipc-frame') + 'length=' + length;
  }

  function frameOf(message, text, byteArrays, total) {
    const header = new TextEncoder().encode(
      JSON.stringify({
        id: message.id,
        cmd: message.cmd,
        bytesMark: BYTES_MARK,
        bytesLengths: byteArrays.map(function (bytes) {
          return bytes.length;
        }),
      }).slice(0, -1) +
        ',"args":' +
        text.slice(text.indexOf('"args":') + 7),
    );
    const size = 4 + header.length + total;
    if (size > FRAME_MOST) {
      // Before anything is copied: the call rejects with this text, as with the host's refusals.
      throw FRAME_FAILED + 'Reading the page frame failed: the call declares ' + size + ' bytes, more than the ' +
        FRAME_MOST + ' a call may carry';
    }
    const length = new Uint8Array(4);
    new DataView(length.buffer).setUint32(0, header.length, true);
    const parts = [length, header].concat(byteArrays);
    if (!transport.postsBuffers) return new Blob(parts, { type: 'application/octet-stream' });
    return { parts: parts, size: size };
  }

  // The frame's bytes from `from` to `to`: a view of one part where they lie in one, else a copy.
  function frameSlice(parts, from, to) {
    let start = 0;
    let index = 0;
    while (start + parts[index].length <= from) start += parts[index++].length;
    if (to - start <= parts[index].length) return parts[index].subarray(from - start, to - start);
    const slice = new Uint8Array(to - from);
    let at = 0;
    for (; at < slice.length; index += 1) {
      const part = parts[index].subarray(Math.max(0, from - start), Math.min(parts[index].length, to - start));
      slice.set(part, at);
      at += part.length;
      start += parts[index].length;
    }
    return slice;
  }

  function postFrame(id, frame) {
    const failed = function (text) {
      const call = pendingCalls.get(id);
      if (call === undefined) return;
      pendingCalls.delete(id);
      call.reject(FRAME_FAILED + text);
    };
    const post = function (address, body) {
      return fetch(address, { method: 'POST', body: body, credentials: 'same-origin', cache: 'no-store' });
    };
    const refusedBy = function (response) {
      return response.text().then(function (text) {
        failed(text || 'the host answered ' + response.status);
      });
    };
    const lost = function (error) {
      failed(error && error.message ? error.message : String(error));
    };
    if (frame instanceof Blob || frame.size <= FRAME_PIECE) {
      const body = frame instanceof Blob ? frame : frameSlice(frame.parts, 0, frame.size);
      post(frameAddress(frame.size), body).then(function (response) {
        if (!response.ok) return refusedBy(response);
      }, lost);
      return;
    }
    // The host answers each piece but the last with 202 and the call's upload id.
    const postPiece = function (upload, from) {
      const to = Math.min(from + FRAME_PIECE, frame.size);
      const address =
        frameAddress(frame.size) + '&piece=' + (to - from) + (upload === null ? '' : '&upload=' + encodeURIComponent(upload) + '&offset=' + from);
      post(address, frameSlice(frame.parts, from, to)).then(function (response) {
        if (!response.ok) return refusedBy(response);
        if (to === frame.size) return;
        if (response.status !== 202) {
          failed('the host answered ' + response.status + ' before the last piece of the call');
          return;
        }
        return response.text().then(function (next) {
          // A call already failed (the host let the page go) sends nothing more; the host lets
          // its pieces go when no more come.
          if (pendingCalls.has(id)) postPiece(upload === null ? next : upload, to);
        });
      }, lost);
    };
    postPiece(null, 0);
  }
