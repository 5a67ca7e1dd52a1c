  // The global the page talks to.
  function invoke(cmd, args) {
    return new Promise(function (resolve, reject) {
      if (hostLetGo) {
        reject(CLOSED_TEXT);
        return;
      }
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
