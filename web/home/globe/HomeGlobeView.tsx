import './globe.css';
import { useEffect, useRef } from 'react';
import type { HomeGlobe } from '../homeGlobe';

// The engine's workers and imagery are served from the page's own table under this path.
const ENGINE_BASE_URL = '/cesium/';

export interface HomeGlobeViewProps {
  onGlobe: (globe: HomeGlobe | null) => void;
}

/** The frame of the globe; the engine loads only when the frame first mounts. */
export function HomeGlobeView({ onGlobe }: HomeGlobeViewProps) {
  const frameRef = useRef<HTMLDivElement>(null);
  const handOver = useRef(onGlobe);
  handOver.current = onGlobe;

  useEffect(() => {
    const frame = frameRef.current;
    // Without WebGL at all (a DOM-only test page) the frame stays empty.
    if (!frame || typeof WebGLRenderingContext === 'undefined') return undefined;
    let globe: HomeGlobe | null = null;
    let live = true;
    (globalThis as { CESIUM_BASE_URL?: string }).CESIUM_BASE_URL = ENGINE_BASE_URL;
    void import('./cesiumHomeGlobe').then(({ CesiumHomeGlobe }) => {
      if (!live) return;
      const created = new CesiumHomeGlobe(frame);
      globe = created;
      created.ready.then(
        () => live && handOver.current(created),
        (error: unknown) => console.error('The globe could not start:', error),
      );
    });
    return () => {
      live = false;
      globe?.dispose();
      handOver.current(null);
    };
  }, []);

  return <div className="home-globe" ref={frameRef} data-guide="globe" />;
}
