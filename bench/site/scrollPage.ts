// The scroll bench's page: the site list over 12,000 items, or a bare windowed list of the same
// rows, in a panel body of the site panel's size; window.__scroll runs the frames.
import '../../web/shell/theme/theme.css';
import '../../web/shell/kit/panel.css';
import { createElement } from 'react';
import { createRoot } from 'react-dom/client';
import { SiteTree } from '../../web/site/tree/SiteTree';
import { buildSiteItems } from '../../web/site/rows/buildSiteItems';
import { buildSiteRows } from '../../web/site/rows/buildSiteRows';
import { rowWindow } from '../../web/site/virtual/windowing';
import { bigSite, panelBody } from './bigSite';

const { folders, filing, replis, kinds } = bigSite;
const { body, host } = panelBody();

function mountBare() {
  // The same rows, plain absolutely placed elements, the same bisection and overscan.
  const model = buildSiteRows({ projet: 'p', dossiers: folders, filing, items: buildSiteItems({ kinds }), mots: [], replis, defauts: new Map(), dossiersVides: true });
  const list = document.createElement('div');
  list.style.cssText = `position:relative;height:${model.hauteur}px`;
  host.appendChild(list);
  const draw = () => {
    const top = list.getBoundingClientRect().top;
    const box = body.getBoundingClientRect();
    const win = rowWindow(model.positions, model.rows.length, box.top - top, box.bottom - top);
    list.textContent = '';
    for (let i = win.debut; i < win.fin; i += 1) {
      const row = model.rows[i];
      const el = document.createElement('div');
      el.style.cssText = `position:absolute;left:0;right:0;height:32px;top:${model.positions[i]}px`;
      el.textContent = row.sorte === 'element' ? row.item.nom : row.cle;
      list.appendChild(el);
    }
  };
  body.addEventListener('scroll', draw, { passive: true });
  draw();
}

const side = location.hash.slice(1);
if (side === 'bare') mountBare();
else createRoot(host).render(createElement(SiteTree, { projet: 'p', selection: null, onSelect: () => {}, ouverture: null, kinds, siteFolders: folders, siteFiled: filing }));

(window as any).__scroll = (frames: number) =>
  new Promise<void>((done) => {
    let n = 0;
    const step = () => {
      if (n++ >= frames) return done();
      body.scrollTop += 30;
      requestAnimationFrame(step);
    };
    requestAnimationFrame(step);
  });
(window as any).__ready = true;
