import './panel.css';
import { useLayoutEffect, useRef, useState, type ReactNode } from 'react';
import { Icon } from './Icon';

export interface SidePanelProps {
  title: string;
  side: 'left' | 'right';
  defaultCollapsed?: boolean;
  guide?: string;
  replie?: boolean;
  onReplier?: (replie: boolean) => void;
  entete?: ReactNode;
  compte?: number | string;
  children?: ReactNode;
}

export function SidePanel({
  title,
  side,
  defaultCollapsed = false,
  guide,
  replie,
  onReplier,
  entete,
  compte,
  children,
}: SidePanelProps) {
  const [ownCollapsed, setOwnCollapsed] = useState(defaultCollapsed);
  const collapsed = replie ?? ownCollapsed;
  const focusFollows = useRef(false);
  const tab = useRef<HTMLButtonElement>(null);
  const toggle = useRef<HTMLButtonElement>(null);
  const shown = useRef(collapsed);

  // The tab and the toggle replace each other; a keyboard user keeps their place.
  useLayoutEffect(() => {
    if (shown.current === collapsed) return;
    shown.current = collapsed;
    if (focusFollows.current) (collapsed ? tab : toggle).current?.focus();
    focusFollows.current = false;
  }, [collapsed]);

  const flip = (button: HTMLButtonElement | null) => {
    const next = !collapsed;
    focusFollows.current = button !== null && document.activeElement === button;
    setOwnCollapsed(next);
    onReplier?.(next);
  };

  const hasCount = compte !== undefined && compte !== null;
  const className = `panel panel-${side}${collapsed ? ' panel-collapsed' : ''}`;
  return (
    <aside className={className} data-guide={guide} aria-label={title}>
      {collapsed ? (
        <button
          ref={tab}
          type="button"
          className="panel-plie"
          title="Show"
          aria-expanded={false}
          aria-label={`${title}${hasCount ? ` (${compte})` : ''} \u2014 show`}
          onClick={() => flip(tab.current)}
        >
          <Icon nom={side === 'left' ? 'chevron-droit' : 'chevron-gauche'} taille={16} />
          <span className="panel-plie-titre">{title}</span>
          {hasCount && <span className="panel-plie-compte">{compte}</span>}
        </button>
      ) : (
        <div className="panel-header">
          <span className="panel-title">{title}</span>
          {entete !== undefined && <div className="panel-entete">{entete}</div>}
          <button
            ref={toggle}
            type="button"
            className="panel-toggle"
            title="Hide"
            aria-expanded={true}
            aria-label={`${title} \u2014 hide`}
            onClick={() => flip(toggle.current)}
          >
            <Icon nom={side === 'left' ? 'chevron-gauche' : 'chevron-droit'} taille={12} />
          </button>
        </div>
      )}
      <div className="panel-body" hidden={collapsed}>
        {children}
      </div>
    </aside>
  );
}
