import { useEffect, useRef } from 'react';
import { SceneManager } from './SceneManager';
import './viewport.css';

export interface ViewportCanvasProps {
  onReady?: (sceneManager: SceneManager) => void;
}

/** The element the project's 3D scene draws in; one scene manager per mount, disposed on unmount. */
export function ViewportCanvas({ onReady }: ViewportCanvasProps) {
  const element = useRef<HTMLDivElement>(null);
  const ready = useRef(onReady);
  ready.current = onReady;

  useEffect(() => {
    const manager = new SceneManager(element.current!);
    ready.current?.(manager);
    return () => manager.dispose();
  }, []);

  return <div className="viewport-canvas" ref={element} />;
}
