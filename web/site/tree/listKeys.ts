import type { KeyboardEvent as ReactKeyboardEvent } from 'react';
import { parseSiteRef, siteRefKey, type SiteRef } from '../folders/siteRef';
import type { SiteKindField, SiteKindProps } from '../kinds/siteKindProps';
import { kindDeletable, kindRenamable } from '../kinds/kindFacts';
import { keyCommand, type KeyAbilities, type KeyCommand, type KeyRow } from '../keys/keyCommand';
import { findByPrefix, typeAheadStep, type TypeAheadState } from '../keys/typeAhead';
import { extendChoice, selectAllStep, type SiteChoice } from '../selection/choiceRanges';
import { routeDelete } from '../selection/deleteRouting';
import type { SiteRowModel } from '../rows/siteRowModel';
import { isHeader, type SiteRow } from '../rows/types';

/** What the keys need from the list at the moment of a press. */
export interface ListKeyContext {
  model: SiteRowModel;
  focusIndex: number;
  selKey: string | null;
  /** The selected model's row key, whose Space the viewer keeps. */
  modelKey: string | null;
  choice: SiteChoice;
  searching: boolean;
  kinds: SiteKindProps;
  can: KeyAbilities;
  bulkDelete: { items: boolean; pois: boolean };
  moveFocus(index: number): void;
  openMenu(index: number): boolean;
  openChooser(index: number): void;
  selectItem(index: number): void;
  applyChoice(choice: SiteChoice): void;
  setOpen(index: number, open: boolean): void;
  goTo(index: number): void;
  frameHeader(index: number): void;
  eye(index: number): void;
  rename(index: number): void;
  deleteItems(route: NonNullable<ReturnType<typeof routeDelete>>): void;
  deleteFolder(id: string): void;
  ungroup(id: string): void;
  placeFolder(id: string, how: 1 | -1 | 'nest' | 'lift'): void;
  newFolder(): void;
  undo(): void;
  redo(): void;
  clearSearch(): void;
}

export const focusableRow = (row: SiteRow | undefined): boolean => row !== undefined && (row.sorte === 'element' || isHeader(row));

export const kindField = (kinds: SiteKindProps, kind: string): SiteKindField<unknown> | undefined =>
  (kinds as Record<string, SiteKindField<unknown> | undefined>)[kind];

function keyRow(ctx: ListKeyContext, row: SiteRow): KeyRow {
  if (row.sorte === 'element') {
    const ref = row.ref;
    return {
      kind: 'item',
      renamable: ref !== null && kindRenamable(ref.kind) && kindField(ctx.kinds, ref.kind)?.rename !== undefined,
      deletable: ref !== null && kindDeletable(ref.kind),
      hasEye: row.item.visible !== null,
      selectedModel: row.cle === ctx.modelKey,
    };
  }
  if (row.sorte === 'dossier') return { kind: 'folder', open: row.ouvert, topFolder: row.parentId === null, hasEye: true };
  if (row.sorte === 'famille') return { kind: 'family', open: row.ouvert, hasEye: true };
  return { kind: 'sub', open: isHeader(row) ? row.ouvert : false, hasEye: isHeader(row) };
}

function step(rows: readonly SiteRow[], from: number, by: 1 | -1, want: (row: SiteRow) => boolean): number {
  for (let i = from + by; i >= 0 && i < rows.length; i += by) if (want(rows[i])) return i;
  return -1;
}

const isItem = (row: SiteRow) => row.sorte === 'element';

function lastIndex(rows: readonly SiteRow[], want: (row: SiteRow) => boolean): number {
  for (let i = rows.length - 1; i >= 0; i -= 1) if (want(rows[i])) return i;
  return -1;
}

/** The items of every top-level block, or of the one holding row i. */
function blockItems(model: SiteRowModel, i: number | null): string[] {
  const tops: number[] = [];
  if (i === null) {
    model.rows.forEach((row, at) => {
      if (isHeader(row) && model.parent[at] < 0) tops.push(at);
    });
  } else {
    let at = i;
    while (model.parent[at] >= 0) at = model.parent[at];
    if (!isHeader(model.rows[at])) return [];
    tops.push(at);
  }
  return tops.flatMap((at) => model.refsSous(model.rows[at].cle).map(siteRefKey));
}

/** Runs a key press on the focused row; returns whether the list took it. */
export function runListKey(ctx: ListKeyContext, press: { key: string; ctrl: boolean; shift: boolean; alt: boolean }, typed: { current: TypeAheadState | null }, now: number): boolean {
  const { model } = ctx;
  const rows = model.rows;
  const at = ctx.focusIndex;
  const row = rows[at];
  if (!focusableRow(row)) return false;
  const cmd = keyCommand(press, keyRow(ctx, row), ctx.can, { choiceSize: ctx.choice.keys.length, searching: ctx.searching });
  if (!cmd) return false;
  return run(ctx, cmd, at, row, typed, now);
}

function run(ctx: ListKeyContext, cmd: KeyCommand, at: number, row: SiteRow, typed: { current: TypeAheadState | null }, now: number): boolean {
  const { model } = ctx;
  const rows = model.rows;
  const order = model.clesElements;
  const extendTo = (target: number) => {
    if (target < 0) return;
    ctx.moveFocus(target);
    ctx.applyChoice(extendChoice(order, ctx.choice, row.sorte === 'element' ? row.cle : null, rows[target].cle));
  };
  switch (cmd.c) {
    case 'step': {
      if (cmd.how === 'extend') {
        extendTo(step(rows, at, cmd.by, isItem));
        return true;
      }
      const next = step(rows, at, cmd.by, focusableRow);
      if (next < 0) return true;
      ctx.moveFocus(next);
      if (cmd.how === 'select' && rows[next].sorte === 'element') ctx.selectItem(next);
      return true;
    }
    case 'edge': {
      if (cmd.extend) {
        const target = cmd.to === 'first' ? rows.findIndex(isItem) : lastIndex(rows, isItem);
        extendTo(target);
        return true;
      }
      const target = cmd.to === 'first' ? rows.findIndex(focusableRow) : lastIndex(rows, focusableRow);
      if (target >= 0) ctx.moveFocus(target);
      return true;
    }
    case 'open':
      ctx.setOpen(at, true);
      return true;
    case 'close':
      ctx.setOpen(at, false);
      return true;
    case 'toggleOpen':
      ctx.setOpen(at, !(isHeader(row) && row.ouvert));
      return true;
    case 'intoFirst': {
      const next = step(rows, at, 1, focusableRow);
      if (isHeader(row) && next > at && next < row.fin) ctx.moveFocus(next);
      return true;
    }
    case 'toParent': {
      const up = model.parent[at];
      if (up >= 0) ctx.moveFocus(up);
      return true;
    }
    case 'menu':
      return ctx.openMenu(at);
    case 'goTo':
      ctx.goTo(at);
      return true;
    case 'frame':
      ctx.frameHeader(at);
      return true;
    case 'eye':
      ctx.eye(at);
      return true;
    case 'toggleChoice': {
      const keys = ctx.choice.keys.length > 0 ? ctx.choice.keys : ctx.selKey && order.includes(ctx.selKey) ? [ctx.selKey] : [];
      const next = keys.includes(row.cle) ? keys.filter((k) => k !== row.cle) : [...keys, row.cle];
      ctx.applyChoice({ keys: next, anchor: row.cle });
      return true;
    }
    case 'selectAll': {
      const keys = selectAllStep(blockItems(model, at), blockItems(model, null), ctx.choice.keys);
      ctx.applyChoice({ keys, anchor: ctx.choice.anchor });
      return true;
    }
    case 'rename':
      ctx.rename(at);
      return true;
    case 'delete': {
      if (row.sorte === 'dossier') {
        ctx.deleteFolder(row.id);
        return true;
      }
      const keys = ctx.choice.keys.length >= 2 ? ctx.choice.keys : [row.cle];
      const refs = keys.map(parseSiteRef).filter((ref): ref is SiteRef => ref !== null);
      const route = routeDelete(refs, {
        items: ctx.bulkDelete.items,
        pois: ctx.bulkDelete.pois,
        asking: (ref) => kindField(ctx.kinds, ref.kind)?.askDelete !== undefined,
      });
      if (!route) return false;
      ctx.deleteItems(route);
      return true;
    }
    case 'clearChoice':
      ctx.applyChoice({ keys: [], anchor: null });
      return true;
    case 'clearSearch':
      ctx.clearSearch();
      return true;
    case 'folderStep':
    case 'nest':
    case 'unnest':
      if (row.sorte === 'dossier') ctx.placeFolder(row.id, cmd.c === 'folderStep' ? cmd.by : cmd.c === 'nest' ? 'nest' : 'lift');
      return true;
    case 'chooser':
      ctx.openChooser(at);
      return true;
    case 'ungroup':
      if (row.sorte === 'dossier') ctx.ungroup(row.id);
      return true;
    case 'newFolder':
      ctx.newFolder();
      return true;
    case 'undo':
      ctx.undo();
      return true;
    case 'redo':
      ctx.redo();
      return true;
    case 'typeAhead': {
      const search = typeAheadStep(typed.current, cmd.letter, now);
      typed.current = search.state;
      const names = rows.map((r) => (r.sorte === 'element' ? r.item.nom : isHeader(r) ? (model.titres.get(r.cle) ?? null) : null));
      const found = findByPrefix(names, at, search.text, search.fromNext);
      if (found >= 0) ctx.moveFocus(found);
      return true;
    }
    default:
      return false;
  }
}

export const pressOf = (event: ReactKeyboardEvent | KeyboardEvent) => ({
  key: event.key,
  ctrl: event.ctrlKey || event.metaKey,
  shift: event.shiftKey,
  alt: event.altKey,
});
