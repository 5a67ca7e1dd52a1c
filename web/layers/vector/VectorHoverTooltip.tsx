import { useEffect, useLayoutEffect, useRef, useState } from 'react';
import { placeTooltip } from './tooltipPlacement';
import type { AttributeValue, VectorLayer } from './types';
import './vectorHoverTooltip.css';

export const HOVER_POLL_MS = 100;

export interface VectorHoverTooltipProps {
  sceneManager: { getVectorHoverInfo(): { layerId: string; featureIndex: number } | null };
  layers: readonly Pick<VectorLayer, 'id' | 'name' | 'features'>[];
}

const shown = (value: AttributeValue) => (typeof value === 'number' ? value.toLocaleString('en-US') : String(value));

/** The hovered feature's attributes beside the pointer; keys and values come from outside files, so only as text. */
export function VectorHoverTooltip({ sceneManager, layers }: VectorHoverTooltipProps) {
  const [hover, setHover] = useState<{ layerId: string; featureIndex: number } | null>(null);
  const [pointer, setPointer] = useState<{ x: number; y: number } | null>(null);
  const [place, setPlace] = useState<{ left: number; top: number } | null>(null);
  const box = useRef<HTMLDivElement>(null);

  useEffect(() => {
    const timer = setInterval(() => {
      const next = sceneManager.getVectorHoverInfo();
      setHover((now) => (now?.layerId === next?.layerId && now?.featureIndex === next?.featureIndex ? now : next));
    }, HOVER_POLL_MS);
    return () => clearInterval(timer);
  }, [sceneManager]);

  useEffect(() => {
    const move = (event: PointerEvent) => setPointer({ x: event.clientX, y: event.clientY });
    const leave = () => setPointer(null);
    window.addEventListener('pointermove', move);
    document.documentElement.addEventListener('pointerleave', leave);
    return () => {
      window.removeEventListener('pointermove', move);
      document.documentElement.removeEventListener('pointerleave', leave);
    };
  }, []);

  const layer = hover ? layers.find((l) => l.id === hover.layerId) : undefined;
  const feature = layer && hover ? layer.features[hover.featureIndex] : undefined;
  const visible = Boolean(feature && pointer);

  useLayoutEffect(() => {
    if (!visible || !box.current || !pointer) return;
    const { width, height } = box.current.getBoundingClientRect();
    setPlace(placeTooltip(pointer, { width, height }, { width: window.innerWidth, height: window.innerHeight }));
  }, [visible, pointer, hover]);

  if (!visible || !layer || !feature) return null;
  const entries = Object.entries(feature.properties ?? {});
  return (
    <div
      ref={box}
      className="vector-infobulle"
      role="tooltip"
      style={place ? { left: place.left, top: place.top } : { left: pointer!.x + 16, top: pointer!.y + 16, visibility: 'hidden' }}
    >
      <div className="vector-infobulle-nom">{layer.name}</div>
      {entries.length === 0 ? (
        <div className="vector-infobulle-vide">No attributes</div>
      ) : (
        <dl className="vector-infobulle-attributs">
          {entries.map(([key, value]) => (
            <div key={key} className="vector-infobulle-ligne">
              <dt>{key}</dt>
              <dd>{shown(value)}</dd>
            </div>
          ))}
        </dl>
      )}
    </div>
  );
}
