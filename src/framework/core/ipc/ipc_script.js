// Injected by the host before any page script runs. It is the page end of the
// bridge: it numbers calls, matches replies, keeps event handlers page-side and
// delivers everything the host sends in the window's sequence order.
// Plain ES2020, no imports: the host embeds this text verbatim.
(function () {
  'use strict';

  if (Object.prototype.hasOwnProperty.call(window, '__VELMORA_IPC__')) {
    return;
  }

  const CHANNEL_PREFIX = '__CHANNEL__:';
  const CLOSED_TEXT = 'The connection to the host was closed.';
  const MAX_ID = 0xffffffff;

  let nextCallId = 1;
  let nextChannelId = 1;
  const pendingCalls = new Map(); // id -> { resolve, reject }
  const listeners = new Map(); // event name -> Set of { handler }
  const channels = new Map(); // id -> { onMessage, onEnd, nextIndex, held }

  let expectedSeq = 0;
  const heldItems = new Map(); // seq -> item that arrived before its turn

  // A throwing page handler must not stall delivery of the items after it.
  function reportError(error) {
    if (typeof window.reportError === 'function') {
      window.reportError(error);
    } else {
      setTimeout(function () {
        throw error;
      });
    }
  }

  function callSafely(fn, value) {
    try {
      fn(value);
    } catch (error) {
      reportError(error);
    }
  }

  // Rows the host sent as a table, `[columns, rows, columns, rows, …]`, back as the array of
  // objects the command answers: the column names cross the channel once, not once a row.
  function rowsOfTable(table) {
    const rows = [];
    for (let pair = 0; pair + 1 < table.length; pair += 2) {
      const columns = table[pair];
      const values = table[pair + 1];
      const count = columns.length;
      // An own property named __proto__, as JSON.parse would make, not a new prototype.
      const special = columns.indexOf('__proto__') >= 0;
      for (let r = 0; r < values.length; r += 1) {
        const source = values[r];
        const row = {};
        for (let c = 0; c < count; c += 1) {
          if (special && columns[c] === '__proto__') {
            Object.defineProperty(row, '__proto__', { value: source[c], writable: true, enumerable: true, configurable: true });
          } else {
            row[columns[c]] = source[c];
          }
        }
        rows.push(row);
      }
    }
    return rows;
  }

  function deliverReply(item) {
    const call = pendingCalls.get(item.id);
    if (call === undefined) {
      return;
    }
    pendingCalls.delete(item.id);
    if (item.ok === true) {
      call.resolve(Array.isArray(item.table) ? rowsOfTable(item.table) : item.value);
    } else {
      call.reject(item.error);
    }
  }

  function deliverEvent(item) {
    const set = listeners.get(item.event);
    if (set === undefined) {
      return;
    }
    const message = { event: item.event, payload: item.payload };
    // Copy first: a handler may unlisten itself or others while we iterate.
    for (const entry of Array.from(set)) {
      if (set.has(entry)) {
        callSafely(entry.handler, message);
      }
    }
  }

  // Channel indices are numbered by the host independently of seq, so each
  // channel keeps its own small reorder buffer.
  function deliverChannelItem(item) {
    const channel = channels.get(item.channel);
    if (channel === undefined || typeof item.index !== 'number') {
      return;
    }
    if (item.index < channel.nextIndex) {
      return;
    }
    channel.held.set(item.index, item);
    while (channel.held.has(channel.nextIndex)) {
      const next = channel.held.get(channel.nextIndex);
      channel.held.delete(channel.nextIndex);
      channel.nextIndex += 1;
      if (next.end === true) {
        channels.delete(item.channel);
        if (typeof channel.onEnd === 'function') {
          callSafely(channel.onEnd, undefined);
        }
        return;
      }
      callSafely(channel.onMessage, next.message);
      if (channels.get(item.channel) !== channel) {
        return; // unregistered by its own handler
      }
    }
  }

  function deliver(item) {
    if (item === null || typeof item !== 'object') {
      return;
    }
    if ('channel' in item) {
      deliverChannelItem(item);
    } else if ('event' in item) {
      deliverEvent(item);
    } else if ('id' in item) {
      deliverReply(item);
    }
  }

  function accept(item) {
    if (item === null || typeof item !== 'object') {
      return;
    }
    if (typeof item.seq !== 'number') {
      deliver(item);
      return;
    }
    if (item.seq < expectedSeq) {
      return; // already seen
    }
    heldItems.set(item.seq, item);
    while (heldItems.has(expectedSeq)) {
      const next = heldItems.get(expectedSeq);
      heldItems.delete(expectedSeq);
      expectedSeq += 1;
      deliver(next);
    }
  }

  function receive(data) {
    let parsed = data;
    if (typeof data === 'string') {
      try {
        parsed = JSON.parse(data);
      } catch (error) {
        reportError(new Error('Reading a message from the host failed: ' + error.message));
        return;
      }
    }
    if (Array.isArray(parsed)) {
      for (const item of parsed) {
        accept(item);
      }
    } else {
      accept(parsed);
    }
  }

  function rejectAllPending(reason) {
    const calls = Array.from(pendingCalls.values());
    pendingCalls.clear();
    for (const call of calls) {
      call.reject(reason);
    }
  }

  // The first message of every page: the host restarts this window's sequence numbers at 0.
  const HELLO_TEXT = '{"hello":1}';

  function webkitTransport() {
    window.webkit.messageHandlers.velmora.postMessage(HELLO_TEXT);
    return {
      postsBuffers: true,
      send: function (text) {
        window.webkit.messageHandlers.velmora.postMessage(text);
        return true;
      },
    };
  }

  function websocketTransport() {
    const scheme = location.protocol === 'https:' ? 'wss://' : 'ws://';
    // The host names the socket's path (with the window's label) when it serves the page.
    const path = typeof window.__VELMORA_IPC_PATH__ === 'string' ? window.__VELMORA_IPC_PATH__ : '/__velmora/ipc';
    const socket = new WebSocket(scheme + location.host + path);
    const queued = [HELLO_TEXT];
    let closed = false;

    socket.addEventListener('open', function () {
      while (queued.length > 0 && !closed) {
        socket.send(queued.shift());
      }
    });
    socket.addEventListener('message', function (event) {
      if (typeof event.data === 'string') {
        receive(event.data);
      }
    });
    socket.addEventListener('close', function () {
      closed = true;
      queued.length = 0;
      rejectAllPending(CLOSED_TEXT);
    });

    return {
      send: function (text) {
        if (closed) {
          return false;
        }
        if (socket.readyState === WebSocket.OPEN) {
          socket.send(text);
        } else {
          queued.push(text);
        }
        return true;
      },
    };
  }

  function chooseTransport() {
    const name = window.__VELMORA_TRANSPORT__;
    if (name === 'webkit') {
      return webkitTransport();
    }
    if (name === 'websocket') {
      return websocketTransport();
    }
    const handlers = window.webkit && window.webkit.messageHandlers;
    if (handlers && handlers.velmora) {
      return webkitTransport();
    }
    return websocketTransport();
  }

  const transport = chooseTransport();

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

  // A call whose byte arrays hold FRAME_MIN bytes or more is posted instead as one binary frame
  // to the host's frame address on the page's own origin, where the socket or the message
  // handler would copy and convert every byte. The body is a Blob for a browser, which hands it
  // over whole, and one buffer for the desktop engine, which cannot read a Blob body. Layout: a
  // 32-bit little-endian length, the call's JSON text, then the bytes of each array; in the
  // text each array is the marker and its index. The reply comes back like any other.
  const FRAME_MIN = 65536;
  const FRAME_FAILED = 'Sending the call to the host failed: ';

  function frameAddress() {
    const path = typeof window.__VELMORA_IPC_PATH__ === 'string' ? window.__VELMORA_IPC_PATH__ : '/__velmora/ipc';
    const query = path.indexOf('?');
    return '/__velmora/ipc-frame' + (query < 0 ? '' : path.slice(query));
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
    const length = new Uint8Array(4);
    new DataView(length.buffer).setUint32(0, header.length, true);
    const parts = [length, header].concat(byteArrays);
    if (!transport.postsBuffers) return new Blob(parts, { type: 'application/octet-stream' });
    const frame = new Uint8Array(4 + header.length + total);
    let at = 0;
    for (const part of parts) {
      frame.set(part, at);
      at += part.length;
    }
    return frame;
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

  function postFrame(id, body) {
    const failed = function (text) {
      const call = pendingCalls.get(id);
      if (call === undefined) return;
      pendingCalls.delete(id);
      call.reject(FRAME_FAILED + text);
    };
    fetch(frameAddress(), { method: 'POST', body: body, credentials: 'same-origin', cache: 'no-store' }).then(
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

  function invoke(cmd, args) {
    return new Promise(function (resolve, reject) {
      const id = nextCallId;
      nextCallId = nextCallId >= MAX_ID ? 1 : nextCallId + 1;
      const message = { id: id, cmd: cmd, args: args === undefined || args === null ? {} : args };
      let encoded;
      try {
        encoded = encodeCall(message);
      } catch (error) {
        reject(error);
        return;
      }
      pendingCalls.set(id, { resolve: resolve, reject: reject });
      if (encoded.frame !== undefined) {
        postFrame(id, encoded.frame);
        return;
      }
      const text = encoded.text;
      let sent = false;
      let failure = CLOSED_TEXT;
      try {
        sent = transport.send(text);
      } catch (error) {
        failure = error;
      }
      if (!sent) {
        pendingCalls.delete(id);
        reject(failure);
      }
    });
  }

  function listen(event, handler) {
    if (typeof handler !== 'function') {
      return Promise.reject(new TypeError('Listening for ' + event + ' failed: the handler is not a function'));
    }
    let set = listeners.get(event);
    if (set === undefined) {
      set = new Set();
      listeners.set(event, set);
    }
    // One entry per call, so the same function listened twice unlistens once.
    const entry = { handler: handler };
    set.add(entry);
    return Promise.resolve(function unlisten() {
      const current = listeners.get(event);
      if (current !== undefined && current.delete(entry) && current.size === 0) {
        listeners.delete(event);
      }
    });
  }

  function registerChannel(onMessage, onEnd) {
    if (typeof onMessage !== 'function') {
      throw new TypeError('Registering a channel failed: the message handler is not a function');
    }
    const id = nextChannelId;
    nextChannelId += 1;
    channels.set(id, { onMessage: onMessage, onEnd: onEnd, nextIndex: 0, held: new Map() });
    return id;
  }

  function unregisterChannel(id) {
    channels.delete(id);
  }

  const api = Object.freeze({
    invoke: invoke,
    listen: listen,
    registerChannel: registerChannel,
    unregisterChannel: unregisterChannel,
    channelPrefix: CHANNEL_PREFIX,
    __receive: receive,
  });

  Object.defineProperty(window, '__VELMORA_IPC__', {
    value: api,
    writable: false,
    configurable: false,
    enumerable: false,
  });
})();
