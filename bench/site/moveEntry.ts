// The move bench's page: the site list driven by its controller, or handed a filing directly,
// over the same 5,000 measurements; each commit is stamped so the runner times call to commit.
import '../../web/shell/theme/theme.css';
import '../../web/shell/kit/panel.css';
import { createElement, useLayoutEffect, useState } from 'react';
import { createRoot } from 'react-dom/client';
import { SiteTree } from '../../web/site/tree/SiteTree';
import { useSiteController } from '../../web/site/controller/useSiteController';
import type { SiteController } from '../../web/site/controller/siteController';
export * from '../../web/data/index';
export * from '../../web/site/folders/index';

type Bench = {
  committed: (() => boolean) | null;
  done: ((at: number) => void) | null;
  controller?: SiteController;
  setFiling?: (filing: Map<string, string>) => void;
};
const bench: Bench = { committed: null, done: null };
(window as any).__bench = bench;

const measurements = (n: number) =>
  Array.from({ length: n }, (_, i) => ({
    id: `m${i}`, type: 'distance', createdAt: `2026-01-01T00:00:${String(i).padStart(6, '0')}`,
    layerId: 't1', visible: true, points: [], result: { horizontalMeters: i },
  }));

function stamp() {
  if (bench.committed?.()) {
    const done = bench.done;
    bench.committed = null;
    bench.done = null;
    done?.(performance.now());
  }
}

function Controlled({ projectId, kinds }: { projectId: string; kinds: any }) {
  const site = useSiteController({ projectId, kinds, selection: null, confirm: () => {}, announce: () => {} });
  bench.controller = site.controller;
  useLayoutEffect(stamp);
  return createElement(SiteTree, { projet: projectId, selection: null, onSelect: () => {}, ouverture: null, kinds, ...site.listProps });
}

function Direct({ projectId, kinds, folders }: { projectId: string; kinds: any; folders: any[] }) {
  const [filing, setFiling] = useState(() => new Map<string, string>());
  bench.setFiling = setFiling;
  useLayoutEffect(stamp);
  return createElement(SiteTree, { projet: projectId, selection: null, onSelect: () => {}, ouverture: null, kinds, siteFolders: folders, siteFiled: filing });
}

/** Mounts one side in a panel body of the site panel's size. */
export function mount(side: 'controller' | 'direct', projectId: string, count: number, folders: any[]) {
  const body = document.createElement('div');
  body.className = 'panel-body';
  body.style.cssText = 'position:absolute;left:0;top:0;width:320px;height:760px;overflow-y:auto';
  document.body.appendChild(body);
  const kinds = { measurement: { records: measurements(count), toggle: () => {} } };
  const root = createRoot(body);
  root.render(side === 'controller' ? createElement(Controlled, { projectId, kinds }) : createElement(Direct, { projectId, kinds, folders }));
  return () => {
    root.unmount();
    body.remove();
  };
}
