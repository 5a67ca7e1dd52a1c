  // Transport: the desktop engine's message handler, or a WebSocket to the loopback host.
  // The first message of every page: the host restarts this window's sequence numbers at 0.
  const HELLO_TEXT = '{"hello":1}';

  function webkitTransport() {
    window.webkit.messageHandlers.velmora.postMessage(HELLO_TEXT);
    return {
      postsBuffers: true,
      send: function (text) {
        if (hostLetGo) return false;
        window.webkit.messageHandlers.velmora.postMessage(text);
        return true;
      },
    };
  }

  // The first address carries the window's token; once the cookie it set has let the socket in,
  // the token leaves the address, so a copied link, the history or a bookmark never holds it.
  function dropTokenFromAddress() {
    if (!/[?&]token=/.test(location.search)) return;
    const url = new URL(location.href);
    url.searchParams.delete('token');
    history.replaceState(history.state, '', url.pathname + url.search + url.hash);
  }

  function websocketTransport() {
    const scheme = location.protocol === 'https:' ? 'wss://' : 'ws://';
    // The host names the socket's path (with the window's label) when it serves the page.
    const path = typeof window.__VELMORA_IPC_PATH__ === 'string' ? window.__VELMORA_IPC_PATH__ : '/__velmora/ipc';
    const socket = new WebSocket(scheme + location.host + path);
    const queued = [HELLO_TEXT];
    let closed = false;

    socket.addEventListener('open', function () {
      dropTokenFromAddress();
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
