// The drag bench's page: the site list over 12,000 items with three measurements chosen, and either
// the list's own drag (#tree) or a bare drag of the same press (#bare: pointer capture and a pill
// moved by its transform only, over the same list with its drag switched off).
// window.__drag runs the frames; window.__rest counts the style writes of a resting pointer.
import '../../web/shell/theme/theme.css';
import '../../web/shell/kit/panel.css';
import { createElement } from 'react';
import { createRoot } from 'react-dom/client';
import { SiteTree } from '../../web/site/tree/SiteTree';
import { bigSite, panelBody } from './bigSite';

const { folders, filing, kinds } = bigSite;
const { body, host } = panelBody();
const POINTER = 7;
const side = location.hash.slice(1);
const noop = () => {};

const root = createRoot(host);
const mount = (choice: string[]) =>
  root.render(
    createElement(SiteTree, {
      projet: 'p',
      selection: null,
      onSelect: noop,
      ouverture: null,
      kinds,
      siteFolders: folders,
      siteFiled: filing,
      choice,
      onSiteChoice: noop,
      onItemsMove: side === 'bare' ? undefined : noop,
      onSiteFolderCreate: side === 'bare' ? undefined : () => null,
    }),
  );
mount([]);
let chosen: string[] = [];

function mountBare() {
  const list = body.querySelector<HTMLElement>('.site-lignes')!;
  let pill: HTMLDivElement | null = null;
  list.addEventListener('pointerdown', (event) => {
    try {
      list.setPointerCapture(event.pointerId);
    } catch {
      // a pointer the page made up has nothing to capture
    }
    pill = document.createElement('div');
    pill.className = 'site-pastille';
    pill.textContent = 'Move to Block 0';
    document.body.appendChild(pill);
  });
  window.addEventListener('pointermove', (event) => {
    if (pill) pill.style.transform = `translate(${event.clientX + 14}px, ${event.clientY + 8}px)`;
  });
}

const pointer = (type: string, x: number, y: number) =>
  new PointerEvent(type, { bubbles: true, cancelable: true, button: 0, buttons: 1, pointerId: POINTER, pointerType: 'mouse', isPrimary: true, clientX: x, clientY: y });
const nextFrame = () => new Promise((done) => requestAnimationFrame(done));

let at = { x: 160, y: 0 };
// The first three measurements on screen are chosen, and the first is pressed.
(window as any).__press = async () => {
  chosen = [...body.querySelectorAll<HTMLElement>('[data-cle^="measurement:"]')].slice(0, 3).map((el) => el.dataset.cle!);
  mount(chosen);
  await nextFrame();
  if (side === 'bare') mountBare();
  const row = body.querySelector<HTMLElement>(`[data-cle="${chosen[0]}"]`)!;
  const box = row.getBoundingClientRect();
  at = { x: 160, y: box.top + box.height / 2 };
  row.dispatchEvent(pointer('pointerdown', at.x, at.y));
  window.dispatchEvent(pointer('pointermove', at.x, at.y + 10));
  await nextFrame();
};

// Down across the visible list into the bottom band, then held there while the list scrolls.
(window as any).__drag = async (frames: number) => {
  const start = at.y;
  const half = frames / 2;
  for (let n = 0; n < frames; n += 1) {
    const y = n < half ? start + ((745 - start) * n) / half : 745;
    at = { x: 160 + (n % 2), y };
    window.dispatchEvent(pointer('pointermove', at.x, at.y));
    await nextFrame();
  }
};

// The pointer brought to the middle, left to settle, then held still: the style writes it causes.
// The writes of the move itself are counted too, which shows the count sees them.
(window as any).__rest = async (frames: number) => {
  let writes = 0;
  const seen = new MutationObserver((records) => (writes += records.length));
  seen.observe(document.body, { subtree: true, attributes: true, attributeFilter: ['style'] });
  window.dispatchEvent(pointer('pointermove', 160, 400));
  for (let n = 0; n < 40; n += 1) await nextFrame();
  writes += seen.takeRecords().length;
  const moving = writes;
  writes = 0;
  for (let n = 0; n < frames; n += 1) await nextFrame();
  writes += seen.takeRecords().length;
  seen.disconnect();
  return { moving, resting: writes };
};
(window as any).__ready = true;
