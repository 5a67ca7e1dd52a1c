// Injected by the host before any page script runs. It is the page end of the
// bridge: it numbers calls, matches replies, keeps event handlers page-side and
// delivers everything the host sends in the window's sequence order.
// Plain ES2020, no imports: the host joins the files of this folder, in the order of their
// names, into one script. This first one opens its scope and holds the shared state.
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
  let hostLetGo = false; // the host stopped delivering to this page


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
