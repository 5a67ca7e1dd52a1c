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

const folders: any[] = [];
for (let t = 0; t < 50; t += 1) {
  folders.push({ id: `top-${t}`, projectId: 'p', family: 'site', parentId: null, name: `Block ${t}`, sortOrder: t, createdAt: '', updatedAt: '' });
  for (let s = 0; s < 3; s += 1) folders.push({ id: `sub-${t}-${s}`, projectId: 'p', family: 'site', parentId: `top-${t}`, name: `Line ${t}.${s}`, sortOrder: s, createdAt: '', updatedAt: '' });
}
const measurements: any[] = Array.from({ length: 12_000 }, (_, i) => ({
  id: `m${i}`, type: ['distance', 'area', 'profile'][i % 3], createdAt: `2026-01-01T00:00:${String(i).padStart(6, '0')}`,
  layerId: 't1', visible: i % 7 !== 0, points: [], result: { horizontalMeters: i, areaSquareMeters: i * 10, lengthMeters: i },
}));
const filing = new Map<string, string>();
measurements.slice(0, 10_000).forEach((m, i) => filing.set(`measurement:${m.id}`, folders[i % folders.length].id));
// Every section open, stored as the list reads it.
const replis: Record<string, boolean> = { measurements: false };
for (const folder of folders) {
  replis[`dossier/${folder.id}`] = false;
  replis[`dossier/${folder.id}/measurement`] = false;
}
localStorage.setItem('velmora.site.replis.p', JSON.stringify(replis));
const kinds = { measurement: { records: measurements, toggle: () => {} } };

const body = document.createElement('div');
body.className = 'panel-body';
body.style.cssText = 'position:absolute;left:0;top:0;width:320px;height:760px;overflow-y:auto';
document.body.appendChild(body);
const host = document.createElement('div');
body.appendChild(host);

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
