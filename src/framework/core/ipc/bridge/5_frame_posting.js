  // A call whose byte arrays hold FRAME_MIN bytes or more is posted instead as one binary frame
  // to the host's frame address on the page's own origin, where the socket or the message
  // handler would copy and convert every byte. The body is a Blob for a browser, which hands it
  // over whole, and one buffer for the desktop engine, which cannot read a Blob body. Layout: a
  // 32-bit little-endian length, the call's JSON text, then the bytes of each array; in the
  // text each array is the marker and its index. The reply comes back like any other.
  const FRAME_MIN = 65536;
  const FRAME_FAILED = 'Sending the call to the host failed: ';
  // The host's cap on a posted call (fw::kMostFrameBytes). It refuses a larger one before reading
  // it, by closing the connection, which a browser reports only as a failed fetch: the same
  // refusal is given here, with the host's words.
  const FRAME_MOST = 1073741824;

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
    const frame = new Uint8Array(size);
    let at = 0;
    for (const part of parts) {
      frame.set(part, at);
      at += part.length;
    }
    return frame;
  }

  function postFrame(id, body) {
    const failed = function (text) {
      const call = pendingCalls.get(id);
      if (call === undefined) return;
      pendingCalls.delete(id);
      call.reject(FRAME_FAILED + text);
    };
    fetch(frameAddress(body instanceof Blob ? body.size : body.length), { method: 'POST', body: body, credentials: 'same-origin', cache: 'no-store' }).then(
      function (response) {
        if (!response.ok) {
          return response.text().then(function (text) {
            failed(text || 'the host answered ' + response.status);
          });
        }
      },
      function (error) {
        failed(error && error.message ? error.message : String(error));
      },
    );
  }
