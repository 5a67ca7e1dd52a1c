import { useEffect, useRef, useState } from 'react';
import { Icon, Popover } from '../../shell';
import { nextSlowFlag, NOT_SLOW, SLOW_BELOW_FPS, type SlowFlag } from './slowFlag';
import { formatCount, gridText, viewBarLabel, viewBarTitle, type ViewStats } from './statsText';
import './viewBar.css';

export const STATS_POLL_MS = 150;

export interface ViewStatsSource {
  getStats(): ViewStats;
}

export interface ViewStatsBarProps {
  sceneManager: ViewStatsSource | null;
}

/** The view bar: grid size or frame rate, a slow-rendering warning, and the details popover. */
export function ViewStatsBar({ sceneManager }: ViewStatsBarProps) {
  const [stats, setStats] = useState<ViewStats | null>(null);
  const [flag, setFlag] = useState<SlowFlag>(NOT_SLOW);
  const [open, setOpen] = useState(false);
  const button = useRef<HTMLButtonElement>(null);

  useEffect(() => {
    if (!sceneManager) return;
    const poll = () => {
      const next = { ...sceneManager.getStats() };
      // Read the clock now: React may run the updater later.
      const now = performance.now();
      setStats(next);
      setFlag((f) => nextSlowFlag(f, next.fps, now));
    };
    const timer = setInterval(poll, STATS_POLL_MS);
    return () => clearInterval(timer);
  }, [sceneManager]);

  if (!stats) return null;
  const grid = gridText(stats);
  const fps = stats.fps;
  return (
    <>
      <button
        ref={button}
        type="button"
        className="view-bar"
        data-guide="view-stats"
        data-lente={flag.slow ? 'oui' : 'non'}
        aria-expanded={open}
        aria-label={viewBarLabel(grid, flag.slow, fps)}
        title={viewBarTitle(flag.slow)}
        onClick={() => setOpen((o) => !o)}
      >
        {flag.slow && (
          <span className="vb-lente">
            <Icon nom="alerte" taille={14} />
            {`${fps} fps`}
          </span>
        )}
        {grid && <span className="vb-grille">{`grid ${grid}`}</span>}
        {!flag.slow && !grid && <span className="vb-grille">{`${fps} fps`}</span>}
      </button>
      {open && (
        <Popover titre="View" ancre={button.current} aDroite onClose={() => setOpen(false)}>
          <dl className="vb-faits">
            <dt>Frame rate</dt>
            <dd className={fps < SLOW_BELOW_FPS ? 'vb-fps-bas' : undefined}>{`${fps} fps`}</dd>
            <dt>Triangles</dt>
            <dd>{formatCount(stats.triangleCount)}</dd>
            <dt>Chunks</dt>
            <dd>{stats.chunkCount}</dd>
            <dt>Grid squares</dt>
            <dd>{grid ?? '—'}</dd>
          </dl>
        </Popover>
      )}
    </>
  );
}
