import { JSDOM } from 'jsdom';
import { describe, expect, it } from 'vitest';
import { bridgeScript as ipcScript } from './bridgeScript';
import linkScript from './link_clicks.js?raw';

interface SentCall {
  cmd: string;
  args: Record<string, unknown>;
}

// A page with the bridge and the link-click script injected the way the host
// does it, one script after the other; calls the page makes are recorded.
function loadPage(body: string) {
  const dom = new JSDOM(`<!doctype html><html><head></head><body>${body}</body></html>`, {
    url: 'http://127.0.0.1:4100/index.html',
    runScripts: 'outside-only',
  });
  const window = dom.window;
  const sent: SentCall[] = [];
  Object.assign(window, {
    webkit: {
      messageHandlers: {
        velmora: {
          postMessage: (text: string) => {
            const message = JSON.parse(text);
            if ('cmd' in message) sent.push({ cmd: message.cmd, args: message.args });
          },
        },
      },
    },
  });
  window.eval(`window.__VELMORA_TRANSPORT__ = "webkit";\n${ipcScript}\n${linkScript}`);
  return { window, document: window.document, sent };
}

interface ClickOptions {
  button?: number;
  ctrlKey?: boolean;
  shiftKey?: boolean;
  metaKey?: boolean;
  altKey?: boolean;
}

function click(page: ReturnType<typeof loadPage>, selector: string, options: ClickOptions = {}) {
  const target = page.document.querySelector(selector)!;
  const event = new page.window.MouseEvent('click', { bubbles: true, cancelable: true, button: 0, ...options });
  target.dispatchEvent(event);
  return event.defaultPrevented;
}

const opened = (url: string) => [{ cmd: 'plugin:opener|open_url', args: { url } }];

describe('link clicks', () => {
  it.each([
    { name: 'an https link for a new window', body: '<a id=t href="https://example.com/a?b=1" target="_blank">x</a>', options: {}, url: 'https://example.com/a?b=1' },
    { name: 'an http link for a new window', body: '<a id=t href="http://example.com/" target="_blank">x</a>', options: {}, url: 'http://example.com/' },
    { name: 'a mail address', body: '<a id=t href="mailto:ops@example.com" target="_blank">x</a>', options: {}, url: 'mailto:ops@example.com' },
    { name: 'a phone number', body: '<a id=t href="tel:+33123456789" target="_blank">x</a>', options: {}, url: 'tel:+33123456789' },
    { name: 'a same-window link with Ctrl', body: '<a id=t href="https://example.com/">x</a>', options: { ctrlKey: true }, url: 'https://example.com/' },
    { name: 'a same-window link with Shift', body: '<a id=t href="https://example.com/">x</a>', options: { shiftKey: true }, url: 'https://example.com/' },
    { name: 'a click on an element inside the link', body: '<a href="https://example.com/deep" target="_blank"><span><b id=t>x</b></span></a>', options: {}, url: 'https://example.com/deep' },
    { name: 'an image map area', body: '<map name=m><area id=t href="https://example.com/area" target="_blank"></map>', options: {}, url: 'https://example.com/area' },
    { name: 'an address as the browser resolves it', body: '<a id=t href="HTTPS://Example.COM/a b" target="_blank">x</a>', options: {}, url: 'https://example.com/a%20b' },
  ])('$name goes to the opener instead of the page', ({ body, options, url }) => {
    const page = loadPage(body);
    expect(click(page, '#t', options)).toBe(true);
    expect(page.sent).toEqual(opened(url));
  });

  it.each([
    { name: 'a same-window link', body: '<a id=t href="https://example.com/">x</a>', options: {} },
    { name: 'a link with another target', body: '<a id=t href="https://example.com/" target="other">x</a>', options: {} },
    { name: 'a middle click', body: '<a id=t href="https://example.com/" target="_blank">x</a>', options: { button: 1 } },
    { name: 'a click with Meta', body: '<a id=t href="https://example.com/" target="_blank">x</a>', options: { metaKey: true } },
    { name: 'a click with Alt', body: '<a id=t href="https://example.com/" target="_blank">x</a>', options: { altKey: true } },
    { name: 'a link without an address', body: '<a id=t target="_blank">x</a>', options: {} },
    { name: 'an ftp link', body: '<a id=t href="ftp://example.com/f" target="_blank">x</a>', options: {} },
    { name: 'a file link', body: '<a id=t href="file:///etc/passwd" target="_blank">x</a>', options: {} },
    { name: 'a script address', body: '<a id=t href="javascript:void 0" target="_blank">x</a>', options: { ctrlKey: true } },
    { name: 'a click beside any link', body: '<div id=t>x</div><a href="https://example.com/" target="_blank">y</a>', options: {} },
  ])('$name stays with the page', ({ body, options }) => {
    const page = loadPage(body);
    expect(click(page, '#t', options)).toBe(false);
    expect(page.sent).toEqual([]);
  });

  it('leaves a click that a page handler already cancelled', () => {
    const page = loadPage('<a id=t href="https://example.com/" target="_blank">x</a>');
    page.document.querySelector('#t')!.addEventListener('click', (event) => event.preventDefault());
    click(page, '#t');
    expect(page.sent).toEqual([]);
  });

  it('runs after the page handlers, whichever was added first', () => {
    const page = loadPage('<a id=t href="https://example.com/" target="_blank">x</a>');
    const seen: boolean[] = [];
    page.document.addEventListener('click', (event) => seen.push(event.defaultPrevented));
    expect(click(page, '#t')).toBe(true);
    expect(seen).toEqual([false]);
    expect(page.sent).toEqual(opened('https://example.com/'));
  });

  it('is installed once even when injected twice', () => {
    const page = loadPage('<a id=t href="https://example.com/" target="_blank">x</a>');
    page.window.eval(linkScript);
    click(page, '#t');
    expect(page.sent).toEqual(opened('https://example.com/'));
  });
});
