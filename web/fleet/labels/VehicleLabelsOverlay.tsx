import { useCallback, useEffect, useLayoutEffect, useRef, useState } from 'react';
import { positionAgeMs } from '../fixAge';
import type { Vehicle, VehicleType } from '../vehicles/vehicleTypes';
import { FrameWriter } from './frameWriter';
import { hoveredVehicle, LABEL_REFRESH_MS, type HitTarget } from './labelPlacement';
import type { LabelsScene, LabelStateSource } from './labelsScene';
import { labelDetail, lostLine, type LabelDetail } from './labelTexts';
import { placeFrame, type FrameItem, type LabelElements } from './placeFrame';
import './vehicleLabels.css';

export interface VehicleLabelsOverlayProps {
  sceneManager: LabelsScene;
  vehicles: readonly Pick<Vehicle, 'id' | 'name' | 'color' | 'type'>[];
  source: LabelStateSource;
  /** A vehicle hovered elsewhere, highlighted here too. */
  survolId?: string | null;
  choisiId?: string | null;
}

interface Shown {
  id: string;
  perdu: string | null;
}

interface Ghost {
  key: string;
  nom: string;
  couleur: string;
  type: VehicleType;
}

interface LabelsView {
  vus: readonly Shown[];
  detail: { id: string; lignes: LabelDetail } | null;
  fantomes: readonly Ghost[];
}

const EMPTY: LabelsView = { vus: [], detail: null, fantomes: [] };
const GHOST_PREFIX = 'fantome\u0000';

const pixels = (text: string): number => {
  const value = Number.parseFloat(text);
  return Number.isFinite(value) ? value : 0;
};

/** Names, markers and leader lines over the 3D view, for every vehicle and replay ghost. */
export function VehicleLabelsOverlay({ sceneManager, vehicles, source, survolId = null, choisiId = null }: VehicleLabelsOverlayProps) {
  const overlay = useRef<HTMLDivElement>(null);
  const [view, setView] = useState<LabelsView>(EMPTY);
  const [survol, setSurvol] = useState<string | null>(null);
  const viewKey = useRef(JSON.stringify(EMPTY));
  const live = useRef({ vehicles, source, sceneManager, survol, view });
  live.current = { vehicles, source, sceneManager, survol, view };
  const elements = useRef(new Map<string, LabelElements>());
  const sizes = useRef(new Map<string, { width: number; height: number }>());
  const layout = useRef({ width: 0, occludedLeft: 0, occludedRight: 0 });
  const targets = useRef<HitTarget[]>([]);

  const refresh = useCallback(() => {
    const { vehicles: listed, source: states, sceneManager: scene, survol: hovered } = live.current;
    const now = Date.now();
    const vus: Shown[] = [];
    let detail: LabelsView['detail'] = null;
    for (const vehicle of listed) {
      const state = states.getRenderState(vehicle.id);
      if (!state) continue;
      vus.push({ id: vehicle.id, perdu: lostLine(positionAgeMs(state, now)) });
      if (vehicle.id === hovered) detail = { id: vehicle.id, lignes: labelDetail(state, vehicle.type) };
    }
    // The scene's map keeps insertion order; the labels keep a stable one.
    const fantomes = [...scene.getFantomeLabelScreenPositions()]
      .map(([key, g]) => ({ key, nom: g.nom, couleur: g.couleur, type: g.type }))
      .sort((a, b) => (a.key < b.key ? -1 : a.key > b.key ? 1 : 0));
    const next: LabelsView = { vus, detail, fantomes };
    const key = JSON.stringify(next);
    if (key === viewKey.current) return;
    viewKey.current = key;
    setView(next);
  }, []);

  useEffect(() => {
    refresh();
    const timer = setInterval(refresh, LABEL_REFRESH_MS);
    return () => clearInterval(timer);
  }, [refresh, survol, vehicles, source, sceneManager]);

  // The room the side panels leave, read when the overlay resizes or the viewport's style changes.
  useEffect(() => {
    const element = overlay.current;
    const parent = element?.parentElement;
    if (!element || !parent) return;
    const read = () => {
      const style = getComputedStyle(parent);
      layout.current = {
        width: element.clientWidth,
        occludedLeft: pixels(style.getPropertyValue('--occ-g')),
        occludedRight: pixels(style.getPropertyValue('--occ-d')),
      };
    };
    read();
    // Where the page has no resize observer, the style changes alone keep the band.
    const resize = typeof ResizeObserver === 'undefined' ? null : new ResizeObserver(read);
    resize?.observe(element);
    const mutation = new MutationObserver(read);
    mutation.observe(parent, { attributes: true, attributeFilter: ['style'] });
    return () => {
      resize?.disconnect();
      mutation.disconnect();
    };
  }, []);

  // Hover over the canvas only: the panels inside the view keep their own pointer.
  useEffect(() => {
    const container = sceneManager.container;
    const onMove = (event: PointerEvent) => {
      const element = overlay.current;
      const overCanvas = event.target instanceof HTMLCanvasElement;
      let id: string | null = null;
      if (element && overCanvas) {
        const box = element.getBoundingClientRect();
        id = hoveredVehicle(event.clientX - box.left, event.clientY - box.top, targets.current);
      }
      if (id !== live.current.survol) setSurvol(id);
    };
    const onLeave = () => setSurvol(null);
    container.addEventListener('pointermove', onMove);
    container.addEventListener('pointerleave', onLeave);
    return () => {
      container.removeEventListener('pointermove', onMove);
      container.removeEventListener('pointerleave', onLeave);
    };
  }, [sceneManager]);

  // Sizes change only with a render: measured once after it, reused by every frame until the next.
  useLayoutEffect(() => {
    sizes.current.clear();
    for (const [key, { label }] of elements.current) {
      if (label) sizes.current.set(key, { width: label.offsetWidth, height: label.offsetHeight });
    }
  });

  useEffect(() => {
    const writer = new FrameWriter();
    let frame = 0;
    const draw = () => {
      frame = requestAnimationFrame(draw);
      const { view: shown, vehicles: listed, sceneManager: scene } = live.current;
      const types = new Map(listed.map((v) => [v.id, v.type]));
      const items: FrameItem[] = [];
      for (const g of shown.fantomes) {
        const own = elements.current.get(GHOST_PREFIX + g.key);
        if (own) items.push({ key: g.key, type: g.type, ghost: true, elements: own, size: sizes.current.get(GHOST_PREFIX + g.key) ?? NO_SIZE });
      }
      for (const v of shown.vus) {
        const own = elements.current.get(v.id);
        if (own) items.push({ key: v.id, type: types.get(v.id) ?? 'rov', ghost: false, elements: own, size: sizes.current.get(v.id) ?? NO_SIZE });
      }
      targets.current = placeFrame({ scene, items, ...layout.current }, writer);
    };
    frame = requestAnimationFrame(draw);
    return () => cancelAnimationFrame(frame);
  }, []);

  const bind = (key: string, part: keyof LabelElements) => (node: HTMLElement | null) => {
    const own = elements.current.get(key) ?? { marker: null, label: null, leader: null };
    own[part] = node;
    if (own.marker || own.label || own.leader) elements.current.set(key, own);
    else elements.current.delete(key);
  };

  const byId = new Map(vehicles.map((v) => [v.id, v]));
  return (
    <div ref={overlay} className="vlabels">
      {view.fantomes.map((g) => (
        <div key={GHOST_PREFIX + g.key}>
          <div ref={bind(GHOST_PREFIX + g.key, 'marker')} className="vlabel-marqueur-fantome" style={{ color: g.couleur }}>
            <svg width="18" height="18" viewBox="0 0 18 18" aria-hidden="true">
              <circle cx="9" cy="9" r="7" fill="none" stroke="currentColor" strokeWidth="1.5" />
              <circle cx="9" cy="9" r="6" fill="currentColor" opacity="0.45" />
            </svg>
          </div>
          <div ref={bind(GHOST_PREFIX + g.key, 'label')} className="vlabel" data-fantome="oui">
            <span className="vlabel-nom">{g.nom}</span>
          </div>
        </div>
      ))}
      {view.vus.map(({ id, perdu }) => {
        const vehicle = byId.get(id);
        if (!vehicle) return null;
        const marks = {
          'data-survol': id === survol || id === survolId ? 'oui' : undefined,
          'data-choisi': id === choisiId ? 'oui' : undefined,
          'data-perdu': perdu ? 'oui' : undefined,
        };
        const detail = view.detail?.id === id ? view.detail.lignes : null;
        return (
          <div key={id} data-vehicule={id}>
            <div ref={bind(id, 'leader')} className="vlabel-trait" style={{ background: vehicle.color }} />
            <div ref={bind(id, 'marker')} className="vlabel-marqueur" data-type={vehicle.type} style={{ color: vehicle.color }} {...marks} />
            <div ref={bind(id, 'label')} className="vlabel" {...marks}>
              <span className="vlabel-nom">
                <span className="vlabel-pastille" style={{ background: vehicle.color }} aria-hidden="true" />
                {vehicle.name}
              </span>
              {perdu && <span className="vlabel-perdu">{perdu}</span>}
              {detail && (
                <span className="vlabel-detail">
                  <span className="vlabel-ligne">
                    {detail.depth && <span title={detail.depth.title}>{detail.depth.text}</span>}
                    <span>{detail.heading}</span>
                    <span>{detail.speed}</span>
                  </span>
                  {detail.attitude && <span>{detail.attitude}</span>}
                </span>
              )}
            </div>
          </div>
        );
      })}
    </div>
  );
}

const NO_SIZE = { width: 0, height: 0 };
