// The move bench's page: the site list driven by its controller, or handed a filing directly,
// over the same 5,000 measurements; each commit is stamped so the runner times call to commit.
import '../../web/shell/theme/theme.css';
import '../../web/shell/kit/panel.css';
import { createElement, useLayoutEffect, useState } from 'react';
import { createRoot } from 'react-dom/client';
import { SiteTree } from '../../web/site/tree/SiteTree';
import { useSiteController } from '../../web/site/controller/useSiteController';
import type { SiteController } from '../../web/site/controller/siteController';
import type { SiteFolder } from '../../web/site/folders/types';
import type { SiteKindProps } from '../../web/site/kinds/siteKindProps';
export { createProject } from '../../web/data/index';
export { createSiteFolder, fileSiteItems } from '../../web/site/folders/index';

interface Bench {
  committed: (() => boolean) | null;
  done: ((at: number) => void) | null;
  controller?: SiteController;
  setFiling?: (filing: Map<string, string>) => void;
}
const bench: Bench = { committed: null, done: null };
(window as unknown as { __bench: Bench }).__bench = bench;

const measurements = (n: number) =>
  Array.from({ length: n }, (_, i) => ({
    id: `m${i}`,
    type: 'distance',
    createdAt: `2026-01-01T00:00:${String(i).padStart(6, '0')}`,
    layerId: 't1',
    visible: true,
    points: [],
    result: { horizontalMeters: i },
  }));

/** Resolves the waiting runner at the first commit its test accepts. */
function stamp() {
  if (bench.committed?.()) {
    const done = bench.done;
    bench.committed = null;
    bench.done = null;
    done?.(performance.now());
  }
}

/** The time of the first commit after now for which `test` holds. */
export function nextCommit(test: () => boolean): Promise<number> {
  return new Promise((done) => {
    bench.committed = test;
    bench.done = done;
  });
}

const noop = () => {};
const treeProps = (projectId: string, kinds: SiteKindProps) => ({ projet: projectId, selection: null, onSelect: noop, ouverture: null, kinds });

function Controlled({ projectId, kinds }: { projectId: string; kinds: SiteKindProps }) {
  const site = useSiteController({ projectId, kinds, selection: null, confirm: noop, announce: noop });
  bench.controller = site.controller;
  useLayoutEffect(stamp);
  return createElement(SiteTree, { ...treeProps(projectId, kinds), ...site.listProps } as never);
}

function Direct({ projectId, kinds, folders }: { projectId: string; kinds: SiteKindProps; folders: SiteFolder[] }) {
  const [filing, setFiling] = useState(() => new Map<string, string>());
  bench.setFiling = setFiling;
  useLayoutEffect(stamp);
  return createElement(SiteTree, { ...treeProps(projectId, kinds), siteFolders: folders, siteFiled: filing } as never);
}

/** Mounts one side in a panel body of the site panel's size; answers its unmount. */
export function mount(side: 'controller' | 'direct', projectId: string, count: number, folders: SiteFolder[]): () => void {
  const body = document.createElement('div');
  body.className = 'panel-body';
  body.style.cssText = 'position:fixed;left:0;top:0;width:320px;height:760px;overflow-y:auto;z-index:1000;background:#111';
  document.body.appendChild(body);
  const kinds = { measurement: { records: measurements(count), toggle: noop } } as unknown as SiteKindProps;
  const root = createRoot(body);
  root.render(side === 'controller' ? createElement(Controlled, { projectId, kinds }) : createElement(Direct, { projectId, kinds, folders }));
  return () => {
    root.unmount();
    body.remove();
  };
}
