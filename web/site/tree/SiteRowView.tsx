import { memo, type MouseEvent, type PointerEvent } from 'react';
import { Icon } from '../../shell';
import { isHeader, type SiteRow } from '../rows/types';
import { EYE_TITLES, type EyeState } from './rowTexts';

export interface RowActions {
  itemPress(index: number, event: PointerEvent): void;
  itemClick(index: number, event: MouseEvent): void;
  itemDouble(index: number): void;
  headerClick(index: number, event: MouseEvent): void;
  headerDouble(index: number): void;
  eye(index: number): void;
  add(index: number): void;
  /** A folder header's own buttons, opening their menu under the button. */
  folderAdd(index: number, button: HTMLElement): void;
  folderMenu(index: number, button: HTMLElement): void;
  focus(index: number): void;
  hover(index: number | null): void;
  /** The pointer over an item row, or leaving it. */
  itemHover(index: number | null): void;
}

export interface RowLook {
  top: number;
  spoken: string;
  level: number;
  setSize: number;
  posInSet: number;
  selected: boolean;
  focusable: boolean;
  eye: EyeState;
  eyeLabel: string;
  dimmed: boolean;
  hidden: boolean;
  fresh: boolean;
  /** Being carried by a drag. */
  source?: boolean;
  count: string;
  title: string;
  addable: boolean;
  /** A folder header's "+" (add into it) and "…" (its menu). */
  folderAdd: boolean;
  folderMore: boolean;
}

const nameIsCut = (row: HTMLElement) => {
  const name = row.querySelector<HTMLElement>('.site-nom');
  return name !== null && name.scrollWidth > name.clientWidth;
};

/** A row's tooltip: its own text (a point's subtitle), led by the name when the row cuts it; else the cut name alone. */
export function rowTip(name: string, own: string | undefined, cut: boolean): string | null {
  if (own) return cut ? `${name} · ${own}` : own;
  return cut ? name : null;
}

function showTip(event: MouseEvent<HTMLElement>, own?: string) {
  const row = event.currentTarget;
  const tip = rowTip(row.querySelector('.site-nom')?.textContent ?? '', own, nameIsCut(row));
  if (tip === null) row.removeAttribute('title');
  else row.title = tip;
}

interface Props {
  row: SiteRow;
  index: number;
  look: RowLook;
  actions: RowActions;
}

function RowView({ row, index, look, actions }: Props) {
  const style = { top: look.top, '--niveau': row.niveau } as React.CSSProperties;
  if (row.sorte === 'espace') return null;
  if (row.sorte === 'aide') {
    return (
      <div className="site-aide" style={style} data-cle={row.cle}>
        {row.texte}
      </div>
    );
  }
  if (row.sorte === 'outils') return null;
  const eyeButton =
    look.eye !== 'aucun' ? (
      <button
        type="button"
        tabIndex={-1}
        className="site-oeil"
        data-etat={look.eye}
        title={EYE_TITLES[look.eye]}
        aria-label={look.eyeLabel}
        onClick={(event) => {
          event.stopPropagation();
          actions.eye(index);
        }}
        onDoubleClick={(event) => event.stopPropagation()}
        onPointerDown={(event) => event.stopPropagation()}
      >
        <Icon nom={look.eye === 'aucunVisible' ? 'oeil-ferme' : 'oeil'} taille={13} />
      </button>
    ) : null;

  if (isHeader(row)) {
    return (
      <div
        role="treeitem"
        className={`site-ligne site-entete site-entete-${row.sorte}`}
        style={style}
        data-cle={row.cle}
        aria-level={look.level}
        aria-setsize={look.setSize}
        aria-posinset={look.posInSet}
        aria-expanded={row.ouvert}
        aria-label={look.spoken}
        tabIndex={look.focusable ? 0 : -1}
        data-eteinte={look.dimmed ? 'oui' : undefined}
        data-nouveau={look.fresh ? 'oui' : undefined}
        data-source={look.source ? 'oui' : undefined}
        onClick={(event) => actions.headerClick(index, event)}
        onDoubleClick={() => actions.headerDouble(index)}
        onFocus={() => actions.focus(index)}
        onMouseEnter={(event) => {
          showTip(event);
          actions.hover(index);
        }}
        onMouseLeave={() => actions.hover(null)}
      >
        <Icon nom={row.ouvert ? 'chevron-bas' : 'chevron-droit'} taille={10} className="site-chevron" />
        {row.sorte === 'dossier' && <Icon nom="dossier" taille={14} className="site-glyphe" />}
        <span className="site-nom">{look.title}</span>
        {look.count && <span className="site-compte">{look.count}</span>}
        {look.addable && (
          <button
            type="button"
            tabIndex={-1}
            className="site-plus"
            title={`Add to ${look.title}`}
            aria-label={`Add to ${look.title}`}
            onClick={(event) => {
              event.stopPropagation();
              actions.add(index);
            }}
            onDoubleClick={(event) => event.stopPropagation()}
          >
            <Icon nom="plus" taille={11} />
          </button>
        )}
        {look.folderAdd && (
          <button
            type="button"
            tabIndex={-1}
            className="site-plus"
            title="Add to this folder"
            aria-label="Add to this folder"
            onClick={(event) => {
              event.stopPropagation();
              actions.folderAdd(index, event.currentTarget);
            }}
            onDoubleClick={(event) => event.stopPropagation()}
          >
            <Icon nom="plus" taille={11} />
          </button>
        )}
        {look.folderMore && (
          <button
            type="button"
            tabIndex={-1}
            className="site-plus"
            title="More actions"
            aria-label="More actions"
            onClick={(event) => {
              event.stopPropagation();
              actions.folderMenu(index, event.currentTarget);
            }}
            onDoubleClick={(event) => event.stopPropagation()}
          >
            …
          </button>
        )}
        {eyeButton}
      </div>
    );
  }
  const { item } = row;
  return (
    <div
      role="treeitem"
      className="site-ligne site-element"
      style={style}
      data-cle={row.cle}
      aria-level={look.level}
      aria-setsize={look.setSize}
      aria-posinset={look.posInSet}
      aria-selected={look.selected}
      aria-label={look.spoken}
      tabIndex={look.focusable ? 0 : -1}
      data-eteinte={look.dimmed ? 'oui' : undefined}
      data-cache={look.hidden ? 'oui' : undefined}
      data-nouveau={look.fresh ? 'oui' : undefined}
      data-source={look.source ? 'oui' : undefined}
      data-guide={row.cle === 'contexte' ? 'site-contexte' : undefined}
      data-etat={row.cle === 'contexte' ? (item.valeur === "Couldn't load" ? 'erreur' : item.enCours ? 'chargement' : undefined) : undefined}
      onPointerDown={(event) => actions.itemPress(index, event)}
      onClick={(event) => actions.itemClick(index, event)}
      onDoubleClick={() => actions.itemDouble(index)}
      onFocus={() => actions.focus(index)}
      onMouseEnter={(event) => {
        showTip(event, item.infobulle);
        actions.itemHover(index);
      }}
      onMouseLeave={() => actions.itemHover(null)}
    >
      {item.glyph.dessin ? (
        <svg className="icone site-glyphe" viewBox="0 0 16 16" width={14} height={14} aria-hidden="true" focusable="false">
          {item.glyph.dessin}
        </svg>
      ) : item.glyph.couleur ? (
        <span className="site-glyphe-teinte" style={{ color: item.glyph.couleur }}>
          <Icon nom={item.glyph.icone} taille={14} className="site-glyphe" />
        </span>
      ) : (
        <Icon nom={item.glyph.icone} taille={14} className="site-glyphe" />
      )}
      <span className="site-nom">{item.nom}</span>
      {(item.valeur !== null || item.enCours) && (
        <span className="site-valeur">
          {item.enCours && <span className="site-rouet" aria-hidden="true" />}
          {item.valeur}
        </span>
      )}
      {eyeButton}
    </div>
  );
}

export const SiteRowView = memo(RowView, (a, b) => {
  if (a.row !== b.row || a.index !== b.index || a.actions !== b.actions) return false;
  const x = a.look;
  const y = b.look;
  for (const key of Object.keys(x) as (keyof RowLook)[]) if (x[key] !== y[key]) return false;
  return true;
});
