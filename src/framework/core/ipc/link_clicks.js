// Injected by the host right after the bridge. Links meant for a new window (target "_blank",
// or a Ctrl/Shift click) cannot open one here, so web, mail and phone addresses go to the
// system's default handler instead; everything else stays with the page.
// Plain ES2020, no imports: the host embeds this text verbatim.
(function () {
  'use strict';

  if (window.__VELMORA_LINK_CLICKS__ === true) {
    return;
  }
  Object.defineProperty(window, '__VELMORA_LINK_CLICKS__', { value: true });

  const PRIMARY_BUTTON = 0;
  const EXTERNAL_PROTOCOLS = new Set(['http:', 'https:', 'mailto:', 'tel:']);

  function linkInPath(event) {
    const path = typeof event.composedPath === 'function' ? event.composedPath() : [];
    for (const target of path) {
      if (target === null || typeof target !== 'object' || target.nodeType !== 1) {
        continue;
      }
      const name = String(target.localName).toLowerCase();
      if ((name === 'a' || name === 'area') && target.hasAttribute('href')) {
        return target;
      }
    }
    return null;
  }

  // The link's address as the browser resolves it; SVG links keep theirs in an animated value.
  function addressOf(link) {
    let href = link.href;
    if (href !== null && typeof href === 'object' && typeof href.baseVal === 'string') {
      href = href.baseVal;
    }
    try {
      return new URL(String(href), document.baseURI);
    } catch (error) {
      return null;
    }
  }

  function targetOf(link) {
    const target = link.target;
    if (target !== null && typeof target === 'object' && typeof target.baseVal === 'string') {
      return target.baseVal;
    }
    return typeof target === 'string' ? target : link.getAttribute('target');
  }

  function onClick(event) {
    if (event.defaultPrevented || event.button !== PRIMARY_BUTTON || event.metaKey || event.altKey) {
      return;
    }
    const link = linkInPath(event);
    if (link === null) {
      return;
    }
    if (targetOf(link) !== '_blank' && !event.ctrlKey && !event.shiftKey) {
      return;
    }
    const address = addressOf(link);
    if (address === null || !EXTERNAL_PROTOCOLS.has(address.protocol)) {
      return;
    }
    event.preventDefault();
    const ipc = window.__VELMORA_IPC__;
    if (ipc === undefined) {
      return;
    }
    ipc.invoke('plugin:opener|open_url', { url: address.href }).catch(function (error) {
      console.error('Opening ' + address.href + ' failed: ' + error);
    });
  }

  // On the window and bubbling, so every handler of the page has had its say first.
  window.addEventListener('click', onClick);
})();
