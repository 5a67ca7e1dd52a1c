  // Ordering: everything the host sends carries the window's sequence number and is delivered
  // in that order, replies, events and channel messages alike.
  let expectedSeq = 0;
  const heldItems = new Map(); // seq -> item that arrived before its turn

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
    if (item.closed === true) {
      letGo();
    } else if ('channel' in item) {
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

  // The host keeps a bound on what it sent and this page has not yet taken; each batch is
  // acknowledged by count, a few at a time, so a page that stops reading is let go rather than
  // have the host hold its messages without end.
  const ACK_BATCHES = 64;
  const ACK_CHARACTERS = 1 << 20;
  let batchesTaken = 0;
  let batchesSinceAck = 0;
  let charactersSinceAck = 0;

  function acknowledge(data) {
    batchesTaken += 1;
    batchesSinceAck += 1;
    charactersSinceAck += typeof data === 'string' ? data.length : 0;
    if (batchesSinceAck < ACK_BATCHES && charactersSinceAck < ACK_CHARACTERS) return;
    batchesSinceAck = 0;
    charactersSinceAck = 0;
    try {
      transport.send('{"ack":' + batchesTaken + '}');
    } catch (error) {
      reportError(error);
    }
  }

  function receive(data) {
    acknowledge(data);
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

  // The host let this page go: nothing more comes, so no call may go on waiting.
  function letGo() {
    hostLetGo = true;
    rejectAllPending(CLOSED_TEXT);
  }

  function rejectAllPending(reason) {
    const calls = Array.from(pendingCalls.values());
    pendingCalls.clear();
    for (const call of calls) {
      call.reject(reason);
    }
  }
