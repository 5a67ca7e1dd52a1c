import { useCallback, useEffect, useRef, useState, type PointerEvent as ReactPointerEvent, type ReactNode } from 'react';
import { createPortal } from 'react-dom';
import { parseSiteRef, type SiteRef } from '../folders/siteRef';
import type { SiteRowModel } from '../rows/siteRowModel';
import { ROW_GAP, ROW_HEIGHT } from '../rows/siteRowModel';
import { autoscrollStart, autoscrollStep, type AutoscrollState, type ScrollBand } from './autoscroll';
import { dropTargetAt, type DropModel } from './dropTargetAt';
import { badgeText, dragStartText, itemsPhrase, MOVE_CANCELLED, targetAnnouncement } from './dropTexts';
import { pillPlace } from './pillPlace';
import type { Box, DragPayload, DropTarget } from './types';

export const MOUSE_THRESHOLD_PX = 4;
export const TOUCH_THRESHOLD_PX = 10;
export const ANNOUNCE_AFTER_MS = 300;
export const SPRING_MS = 600;
export const SPRING_SLACK_PX = 8;
export const FOLDER_GAP_PX = ROW_HEIGHT + 6 + ROW_GAP;
export const MENU_SWALLOW_MS = 1000;
export const KEEP_ATTRIBUTE_MS = 180;
const NEW_TARGET_REACH_PX = 64;

/** The list as the drag sees it on each frame. */
export interface SiteDragView {
  model: SiteRowModel;
  list: HTMLElement | null;
  scroller: HTMLElement | Window | null;
  nouveauDossier: HTMLElement | null;
  epingle: { index: number; el: HTMLElement } | null;
  /** A visible element under the list (the bulk bar) that the list's box stops at. */
  suivant: HTMLElement | null;
}

export interface SiteDragOptions {
  modele: () => SiteDragView;
  /** The list's effective selection, as item keys. */
  selection: () => readonly string[];
  onDeposer: (payload: DragPayload, target: DropTarget) => void;
  onOuvrirPendant: (key: string) => void;
  onRefermer: (keys: string[]) => void;
  annoncer: (text: string) => void;
  actif: boolean;
}

export interface SiteDragState {
  charge: DragPayload;
  visee: DropTarget | null;
  /** What is carried, for the pill while no target is under it. */
  nom: string;
}

interface Armed {
  x: number;
  y: number;
  pointerId: number;
  type: string;
  key: string;
}

interface Running {
  payload: DragPayload;
  x: number;
  y: number;
  target: DropTarget | null;
  since: number;
  spoken: boolean;
  scroll: AutoscrollState;
  spring: { key: string | null; x: number; y: number; at: number };
  opened: Set<string>;
  sprung: string[];
  frame: number;
}

const rectBox = (r: DOMRect): Box => ({ top: r.top, bottom: r.bottom, left: r.left, right: r.right });
const sameTarget = (a: DropTarget | null, b: DropTarget | null) =>
  a === b || (a !== null && b !== null && a.etat === b.etat && a.texte === b.texte && a.entoure === b.entoure && a.insertion?.index === b.insertion?.index && a.ressort === b.ressort);

function inField(target: EventTarget | null): boolean {
  return target instanceof Element && target.closest('input, textarea, select, button, [contenteditable=""], [contenteditable="true"]') !== null;
}

/** Writes a style only when its value changes, so a resting pointer writes nothing. */
class StyleCache {
  private readonly last = new WeakMap<HTMLElement, Map<string, string>>();
  set(el: HTMLElement | null, prop: string, value: string) {
    if (!el) return;
    let map = this.last.get(el);
    if (!map) this.last.set(el, (map = new Map()));
    if (map.get(prop) === value) return;
    map.set(prop, value);
    el.style.setProperty(prop, value);
  }
}

/** The payload of a press on `key`: a folder, or the selection when the item is part of two or more. */
export function buildPayload(model: SiteRowModel, key: string, selected: readonly string[]): DragPayload | null {
  if (key.startsWith('dossier:')) {
    const id = key.slice('dossier:'.length);
    return model.dossier(id) ? { sorte: 'dossier', id, key } : null;
  }
  const carried = selected.length >= 2 && selected.includes(key) ? selected : [key];
  const wanted = new Set(carried);
  const shown = model.clesElements.filter((k) => wanted.has(k));
  const rest = carried.filter((k) => !shown.includes(k));
  const refs = [...shown, ...rest].map(parseSiteRef).filter((ref): ref is SiteRef => ref !== null);
  return refs.length > 0 ? { sorte: 'elements', refs, key } : null;
}

/** Dragging rows of the site list onto folders, families and places between folders. */
export function useSiteDrag(options: SiteDragOptions) {
  const opts = useRef(options);
  opts.current = options;
  const [etat, setEtat] = useState<SiteDragState | null>(null);
  const [gap, setGap] = useState<number | null>(null);
  const armed = useRef<Armed | null>(null);
  const run = useRef<Running | null>(null);
  const styles = useRef(new StyleCache());
  const pill = useRef<HTMLDivElement>(null);
  const outline = useRef<HTMLDivElement>(null);
  const line = useRef<HTMLDivElement>(null);
  const layer = useRef<HTMLDivElement>(null);
  const detach = useRef<() => void>(() => {});
  const keepTimer = useRef<ReturnType<typeof setTimeout> | null>(null);

  const dropModel = (view: SiteDragView): DropModel | null => {
    const { model, list, scroller } = view;
    if (!list) return null;
    const listTop = list.getBoundingClientRect().top;
    const box: Box = scroller instanceof HTMLElement ? rectBox(scroller.getBoundingClientRect()) : { top: 0, left: 0, right: window.innerWidth, bottom: window.innerHeight };
    const next = view.suivant && view.suivant.getClientRects().length > 0 ? view.suivant.getBoundingClientRect() : null;
    if (next && next.top > box.top && next.top < box.bottom) box.bottom = next.top;
    return Object.assign(Object.create(model) as SiteRowModel, {
      // The model's own key index, not one rebuilt on this per-frame copy.
      indexOf: (key: string) => model.indexOf(key),
      listTop,
      visible: box,
      nouveauDossier: view.nouveauDossier ? rectBox(view.nouveauDossier.getBoundingClientRect()) : null,
      epingle: view.epingle ? { index: view.epingle.index, box: rectBox(view.epingle.el.getBoundingClientRect()) } : null,
    }) as DropModel;
  };

  const finish = useCallback((dropped: boolean) => {
    const r = run.current;
    armed.current = null;
    run.current = null;
    detach.current();
    detach.current = () => {};
    if (!r) return;
    cancelAnimationFrame(r.frame);
    const { list } = opts.current.modele();
    document.body.classList.remove('site-glisse', 'site-glisse-interdit');
    const clear = () => list?.removeAttribute('data-site-glisse');
    if (dropped && r.payload.sorte === 'dossier') {
      if (keepTimer.current) clearTimeout(keepTimer.current);
      keepTimer.current = setTimeout(clear, KEEP_ATTRIBUTE_MS);
    } else clear();
    // Headers sprung open stay open only where they lead to the drop.
    const leading = new Set<string>();
    const cible = dropped ? r.target?.cible : null;
    if (cible?.sorte === 'dossier') {
      const key = `dossier:${cible.id}`;
      leading.add(key);
      for (const above of opts.current.modele().model.entetesAuDessus(key)) leading.add(above);
    }
    const close = r.sprung.filter((key) => !leading.has(key));
    if (close.length > 0) opts.current.onRefermer(close);
    // The click that ends a drag is no click on a row.
    const swallow = (event: MouseEvent) => {
      event.stopPropagation();
      event.preventDefault();
    };
    window.addEventListener('click', swallow, { capture: true, once: true });
    setTimeout(() => window.removeEventListener('click', swallow, { capture: true }), 0);
    setEtat(null);
    setGap(null);
    if (dropped && r.target) opts.current.onDeposer(r.payload, r.target);
    else opts.current.annoncer(MOVE_CANCELLED);
  }, []);

  const annuler = useCallback(() => {
    if (run.current) finish(false);
    else {
      armed.current = null;
      detach.current();
      detach.current = () => {};
    }
  }, [finish]);

  const frame = useCallback(() => {
    const r = run.current;
    if (!r) return;
    r.frame = requestAnimationFrame(frame);
    const view = opts.current.modele();
    const dm = dropModel(view);
    if (!dm) return;
    const now = performance.now();
    const css = styles.current;

    // Autoscroll: the top band starts below the new-folder target and the pinned header.
    let bandTop = dm.visible.top;
    const reach = dm.visible.top + NEW_TARGET_REACH_PX;
    if (dm.nouveauDossier && dm.nouveauDossier.bottom > dm.visible.top && dm.nouveauDossier.top < reach) bandTop = Math.max(bandTop, dm.nouveauDossier.bottom);
    if (dm.epingle) bandTop = Math.max(bandTop, dm.epingle.box.bottom);
    const band: ScrollBand = { boxTop: dm.visible.top, bandTop, boxBottom: dm.visible.bottom, left: dm.visible.left, right: dm.visible.right };
    const step = autoscrollStep(r.scroll, band, r.x, r.y, now);
    r.scroll = step.state;
    if (step.dy !== 0 && view.scroller) {
      if (view.scroller instanceof HTMLElement) view.scroller.scrollTop += step.dy;
      else view.scroller.scrollBy(0, step.dy);
    }
    // Read before this frame writes any style, so the read forces no second layout.
    const listBox = view.list?.getBoundingClientRect();
    const pillWidth = pill.current?.offsetWidth ?? 0;

    const target = dropTargetAt(dm, r.payload, r.x, r.y, r.target);
    if (!sameTarget(target, r.target)) {
      r.since = now;
      r.spoken = false;
      setEtat((state) => (state ? { ...state, visee: target } : state));
      document.body.classList.toggle('site-glisse-interdit', target.etat === 'interdit');
      const wantGap = r.payload.sorte === 'dossier' ? (target.insertion?.index ?? null) : null;
      setGap(wantGap);
    }
    r.target = target;

    const p = pill.current;
    if (p) {
      const place = pillPlace(r.x, r.y, pillWidth, { width: window.innerWidth, height: window.innerHeight, dpr: window.devicePixelRatio || 1 });
      css.set(p, 'transform', `translate(${place.left}px, ${place.top}px)`);
    }
    const offset = (i: number) => (r.payload.sorte === 'dossier' && target.insertion && i >= target.insertion.index ? FOLDER_GAP_PX : 0);
    const rows = dm.rows;
    const at = target.entoure ? view.model.indexOf(target.entoure) : -1;
    const head = at >= 0 ? rows[at] : undefined;
    if (head && 'fin' in head) {
      const top = dm.positions[at] + offset(at);
      const bottom = dm.positions[head.fin] - ROW_GAP + offset(head.fin - 1);
      css.set(outline.current, 'display', 'block');
      css.set(outline.current, 'transform', `translateY(${top}px)`);
      css.set(outline.current, 'height', `${bottom - top}px`);
      css.set(outline.current, 'left', `${head.sorte === 'dossier' ? 16 * head.niveau : 0}px`);
    } else css.set(outline.current, 'display', 'none');
    if (target.insertion) {
      const { index, niveau } = target.insertion;
      let prev = index - 1;
      while (prev >= 0 && rows[prev].sorte === 'espace') prev -= 1;
      // Above the first row there is nothing to sit between: the line stays just inside the gap.
      const gapTop = dm.positions[Math.min(index, rows.length)];
      const y = prev >= 0 ? (dm.positions[prev + 1] - ROW_GAP + gapTop) / 2 : gapTop + 4;
      css.set(line.current, 'display', 'block');
      css.set(line.current, 'transform', `translateY(${Math.round(y)}px)`);
      css.set(line.current, 'left', `${4 + 16 * niveau + 20}px`);
    } else css.set(line.current, 'display', 'none');
    if (listBox) {
      const clipTop = Math.max(0, dm.visible.top - listBox.top);
      const clipBottom = Math.max(0, listBox.bottom - dm.visible.bottom);
      css.set(layer.current, 'clip-path', `inset(${Math.round(clipTop)}px 0 ${Math.round(clipBottom)}px 0)`);
    }

    // Spring-open: a closed header held under the pointer opens once.
    if (r.payload.sorte === 'elements') {
      const candidate = target.ressort;
      const s = r.spring;
      if (candidate !== s.key || Math.hypot(r.x - s.x, r.y - s.y) > SPRING_SLACK_PX) r.spring = { key: candidate, x: r.x, y: r.y, at: now };
      else if (candidate !== null && now - s.at >= SPRING_MS && !r.opened.has(candidate)) spring(r, candidate);
    }

    if (!r.spoken && now - r.since >= ANNOUNCE_AFTER_MS) {
      r.spoken = true;
      const text = targetAnnouncement(target);
      if (text) opts.current.annoncer(text);
    }
  }, []);

  const spring = (r: Running, key: string) => {
    r.opened.add(key);
    r.sprung.push(key);
    opts.current.onOuvrirPendant(key);
  };

  const start = (a: Armed, x: number, y: number) => {
    const view = opts.current.modele();
    const payload = buildPayload(view.model, a.key, opts.current.selection());
    if (!payload || !view.list) {
      annuler();
      return;
    }
    const r: Running = {
      payload,
      x,
      y,
      target: null,
      since: performance.now(),
      spoken: true,
      scroll: autoscrollStart(),
      spring: { key: null, x, y, at: 0 },
      opened: new Set(),
      sprung: [],
      frame: 0,
    };
    run.current = r;
    try {
      view.list.setPointerCapture(a.pointerId);
    } catch {
      // A pointer already gone: the drag still runs on the window's events.
    }
    if (keepTimer.current) clearTimeout(keepTimer.current);
    document.body.classList.add('site-glisse');
    view.list.setAttribute('data-site-glisse', payload.sorte);
    window.getSelection()?.removeAllRanges();
    const nameOf = (key: string) => view.model.nomDe(key) ?? view.model.titres.get(key) ?? null;
    setEtat({ charge: payload, visee: null, nom: payload.sorte === 'dossier' ? (nameOf(payload.key) ?? '') : itemsPhrase(payload.refs, nameOf) });
    opts.current.annoncer(dragStartText(payload, nameOf));
    const list = view.list;
    const onLost = () => {
      if (run.current) finish(false);
    };
    list.addEventListener('lostpointercapture', onLost);
    const previous = detach.current;
    detach.current = () => {
      previous();
      list.removeEventListener('lostpointercapture', onLost);
      if (list.hasPointerCapture?.(a.pointerId)) list.releasePointerCapture(a.pointerId);
    };
    r.frame = requestAnimationFrame(frame);
  };

  const swallowMenu = () => {
    const until = performance.now() + MENU_SWALLOW_MS;
    const onMenu = (event: MouseEvent) => {
      if (performance.now() > until) return;
      event.preventDefault();
      event.stopPropagation();
      window.removeEventListener('contextmenu', onMenu, { capture: true });
    };
    window.addEventListener('contextmenu', onMenu, { capture: true });
    setTimeout(() => window.removeEventListener('contextmenu', onMenu, { capture: true }), MENU_SWALLOW_MS);
  };

  const onPointerDown = useCallback(
    (event: ReactPointerEvent, rowKey: string) => {
      if (!opts.current.actif || event.button !== 0 || armed.current || run.current || inField(event.target)) return;
      const a: Armed = { x: event.clientX, y: event.clientY, pointerId: event.pointerId, type: event.pointerType, key: rowKey };
      armed.current = a;
      const onMove = (e: PointerEvent) => {
        if (e.pointerId !== a.pointerId) return;
        if (run.current) {
          if (e.pointerType === 'mouse' && (e.buttons & 2) !== 0) {
            swallowMenu();
            finish(false);
            return;
          }
          if (e.pointerType === 'mouse' && (e.buttons & 1) === 0) return finish(false);
          run.current.x = e.clientX;
          run.current.y = e.clientY;
          return;
        }
        const threshold = a.type === 'mouse' ? MOUSE_THRESHOLD_PX : TOUCH_THRESHOLD_PX;
        if (Math.hypot(e.clientX - a.x, e.clientY - a.y) > threshold) {
          e.preventDefault();
          start(a, e.clientX, e.clientY);
        }
      };
      const onUp = (e: PointerEvent) => {
        if (e.pointerId !== a.pointerId) return;
        if (!run.current) return annuler();
        const target = run.current.target;
        finish(target !== null && target.etat === 'permis' && target.cible !== null);
      };
      const onCancel = (e: PointerEvent) => {
        if (e.pointerId === a.pointerId) annuler();
      };
      const onButton = (e: MouseEvent) => {
        if (run.current && e.button === 2) {
          swallowMenu();
          finish(false);
        }
      };
      const onKey = (e: KeyboardEvent) => {
        const r = run.current;
        if (!r) return;
        if (e.key === 'Escape') {
          e.preventDefault();
          e.stopPropagation();
          finish(false);
        } else if (e.key === ' ' && !e.repeat && r.payload.sorte === 'elements') {
          e.preventDefault();
          const key = r.target?.ressort;
          if (key && !r.opened.has(key)) spring(r, key);
        }
      };
      const onBlur = () => annuler();
      const onHidden = () => {
        if (document.visibilityState === 'hidden') annuler();
      };
      window.addEventListener('pointermove', onMove);
      window.addEventListener('pointerup', onUp);
      window.addEventListener('pointercancel', onCancel);
      window.addEventListener('mousedown', onButton, true);
      window.addEventListener('keydown', onKey, true);
      window.addEventListener('blur', onBlur);
      document.addEventListener('visibilitychange', onHidden);
      detach.current = () => {
        window.removeEventListener('pointermove', onMove);
        window.removeEventListener('pointerup', onUp);
        window.removeEventListener('pointercancel', onCancel);
        window.removeEventListener('mousedown', onButton, true);
        window.removeEventListener('keydown', onKey, true);
        window.removeEventListener('blur', onBlur);
        document.removeEventListener('visibilitychange', onHidden);
      };
    },
    [finish, annuler, frame],
  );

  useEffect(
    () => () => {
      if (run.current) {
        cancelAnimationFrame(run.current.frame);
        document.body.classList.remove('site-glisse', 'site-glisse-interdit');
      }
      detach.current();
      if (keepTimer.current) clearTimeout(keepTimer.current);
    },
    [],
  );

  const charge = etat?.charge ?? null;
  const sources = new Set<string>(charge ? (charge.sorte === 'dossier' ? [charge.key] : charge.refs.map((ref) => `${ref.kind}:${ref.id}`)) : []);
  const decalage = (index: number) => (gap !== null && index >= gap ? FOLDER_GAP_PX : 0);
  const visee = etat?.visee ?? null;
  const count = charge?.sorte === 'elements' ? charge.refs.length : 0;

  const calque: ReactNode = charge ? (
    <div ref={layer} className="site-calque" aria-hidden="true">
      <div ref={outline} className="site-cible" style={{ display: 'none' }} />
      <div ref={line} className="site-insertion" style={{ display: 'none' }} />
    </div>
  ) : null;
  const surcouche: ReactNode = charge
    ? createPortal(
        <div ref={pill} className="site-pastille" data-etat={visee?.etat ?? 'rien'} aria-hidden="true">
          {visee && visee.texte !== '' ? (
            <>
              {visee.tete && visee.nom ? <span className="site-pastille-tete">{visee.tete} </span> : null}
              <span className="site-pastille-nom">{visee.tete && visee.nom ? visee.nom : visee.texte}</span>
            </>
          ) : (
            <span className="site-pastille-nom">{etat?.nom}</span>
          )}
          {badgeText(count) && <span className="site-pastille-badge">{badgeText(count)}</span>}
        </div>,
        document.body,
      )
    : null;

  return { onPointerDown, etat, sources, decalage, calque, surcouche, annuler };
}
