import { describe, expect, it } from 'vitest';
import type { SiteRef } from '../folders/siteRef';
import { routeDelete, type DeleteHandlers } from './deleteRouting';

const t: SiteRef = { kind: 'terrain', id: 't1' };
const p1: SiteRef = { kind: 'poi', id: 'p1' };
const p2: SiteRef = { kind: 'poi', id: 'p2' };
const dive: SiteRef = { kind: 'plongee', id: 'd1' };
const asks = () => true;

describe('delete routing', () => {
  it.each<[string, SiteRef[], DeleteHandlers, unknown]>([
    ['several to the site controller', [t, p1], { items: true, pois: true, asking: asks }, { via: 'items', refs: [t, p1] }],
    ['several points without a site controller', [p1, p2], { pois: true }, { via: 'pois', ids: ['p1', 'p2'] }],
    ['mixed without a site controller', [t, p1], { pois: true, asking: asks }, null],
    ['one deletable item asks', [t], { items: true, asking: asks }, { via: 'asking', ref: t }],
    ['one item whose kind does not ask', [t], { items: true, asking: () => false }, { via: 'items', refs: [t] }],
    ['a dive alone', [dive], { items: true, asking: asks }, null],
    ['dives leave a choice', [dive, t, p1], { items: true }, { via: 'items', refs: [t, p1] }],
    ['nothing can delete', [t], {}, null],
  ])('%s', (_name, refs, can, expected) => {
    expect(routeDelete(refs, can)).toEqual(expected);
  });
});
