import { useEffect, useId, useRef, useState, type ReactNode } from 'react';
import { createPortal } from 'react-dom';
import { Icon } from '../kit/Icon';
import { DRAG_REGION_ATTRIBUTE, focusableWithin, isTopmostLayer, titleBarHeight } from './overlayLayers';
import './dialog.css';

export type DialogSize = 'compacte' | 'standard' | 'large';

/** A field carrying this attribute is being edited and takes Escape for itself (it reverts). */
export const EDITING_FIELD_ATTRIBUTE = 'data-saisie-en-cours';

export interface ModalDialogProps {
  title: string;
  onClose: () => void;
  taille?: DialogSize;
  etapes?: readonly string[];
  etapeCourante?: number;
  occupe?: boolean;
  pied?: ReactNode;
  children?: ReactNode;
}

function editingFieldHasFocus(): boolean {
  const active = document.activeElement;
  return active instanceof HTMLElement && active.closest(`[${EDITING_FIELD_ATTRIBUTE}]`) !== null;
}

function trapTab(event: KeyboardEvent, box: HTMLElement) {
  const active = document.activeElement;
  const inside = active !== null && box.contains(active);
  if (!inside && active && active !== document.body && active.closest('[role="dialog"], .aide')) return;
  const items = focusableWithin(box);
  if (items.length === 0) {
    event.preventDefault();
    box.focus({ preventScroll: true });
    return;
  }
  const first = items[0];
  const last = items[items.length - 1];
  if (inside) {
    if (event.shiftKey && (active === first || active === box)) {
      event.preventDefault();
      last.focus();
    } else if (!event.shiftKey && active === last) {
      event.preventDefault();
      first.focus();
    }
    return;
  }
  event.preventDefault();
  (event.shiftKey ? last : first).focus();
}

function Steps({ etapes, courante }: { etapes: readonly string[]; courante: number }) {
  return (
    <ol className="dlg-etapes">
      {etapes.map((label, index) => {
        const done = index < courante;
        const here = index === courante;
        const cls = `dlg-etape${done ? ' dlg-etape-faite' : ''}${here ? ' dlg-etape-ici' : ''}`;
        return (
          <li key={label + index} className={cls} aria-current={here ? 'step' : undefined}>
            <span className="dlg-pastille">
              {done ? (
                <>
                  <Icon nom="coche" taille={12} />
                  <span className="dlg-pastille-rang">{index + 1}</span>
                </>
              ) : (
                index + 1
              )}
            </span>
            {label}
          </li>
        );
      })}
    </ol>
  );
}

/** The frame of every dialog: portal to the body, Escape, Tab trap, focus in and back. */
export function ModalDialog({
  title,
  onClose,
  taille = 'standard',
  etapes,
  etapeCourante = 0,
  occupe = false,
  pied,
  children,
}: ModalDialogProps) {
  const backdropRef = useRef<HTMLDivElement>(null);
  const boxRef = useRef<HTMLDivElement>(null);
  const onCloseRef = useRef(onClose);
  const busyRef = useRef(occupe);
  onCloseRef.current = onClose;
  busyRef.current = occupe;
  const [returnTo] = useState(() => document.activeElement);
  const titleId = useId();

  useEffect(() => {
    const onKey = (event: KeyboardEvent) => {
      const box = boxRef.current;
      if (event.defaultPrevented || !box || !isTopmostLayer(backdropRef.current)) return;
      if (event.key === 'Escape') {
        if (editingFieldHasFocus()) return;
        event.preventDefault();
        event.stopPropagation();
        if (!busyRef.current) onCloseRef.current();
      } else if (event.key === 'Tab') {
        trapTab(event, box);
      }
    };
    window.addEventListener('keydown', onKey, true);
    return () => window.removeEventListener('keydown', onKey, true);
  }, []);

  useEffect(() => {
    const box = boxRef.current;
    if (!box) return;
    if (!box.contains(document.activeElement)) {
      const body = box.querySelector('.modal-body');
      const first = body ? focusableWithin(body)[0] : undefined;
      (first ?? box).focus({ preventScroll: true });
    }
    return () => {
      // Strict mode runs this with the box still mounted; only a real unmount gives the focus back.
      if (box.isConnected) return;
      if (returnTo instanceof HTMLElement && returnTo.isConnected) returnTo.focus({ preventScroll: true });
    };
  }, [returnTo]);

  const onBackdropDown = (event: React.MouseEvent) => {
    if (event.target !== event.currentTarget || busyRef.current) return;
    if (event.clientY < titleBarHeight()) return;
    onCloseRef.current();
  };

  return createPortal(
    <div className="modal-backdrop" ref={backdropRef} onMouseDown={onBackdropDown}>
      <div className="modal-barre-titre" aria-hidden="true" {...{ [DRAG_REGION_ATTRIBUTE]: '' }} />
      <div
        ref={boxRef}
        className={`modal modal-${taille}`}
        role="dialog"
        aria-modal="true"
        aria-label={title}
        aria-busy={occupe || undefined}
        tabIndex={-1}
      >
        <div className="modal-header">
          <h2 className="modal-titre" id={titleId}>
            {title}
          </h2>
          <button type="button" className="modal-close" aria-label="Close" disabled={occupe} onClick={() => onClose()}>
            <Icon nom="croix" taille={16} />
          </button>
        </div>
        {etapes && etapes.length > 0 ? <Steps etapes={etapes} courante={etapeCourante} /> : null}
        <div className="modal-body">{children}</div>
        {pied !== undefined ? <div className="modal-pied">{pied}</div> : null}
      </div>
    </div>,
    document.body,
  );
}
