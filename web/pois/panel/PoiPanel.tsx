import { useEffect, useMemo, useRef, useState, type ReactNode } from 'react';
import { EmptyState, Icon, ToolPanel } from '../../shell';
import type { SiteFolder } from '../../site/folders/index';
import { ATTACHMENT_MIME_TYPES, type PoiAttachment } from '../attachments/poiAttachment';
import { PoiAttachmentTile } from '../attachments/PoiAttachmentTile';
import { PoiAttachmentViewer } from '../attachments/PoiAttachmentViewer';
import { poiDepth, poiHeightAboveSeabed } from '../store/poiPlacement';
import type { Poi, PoiStatus, VerticalMode } from '../store/poiRecord';
import { addPoiTag, allTagsOf } from '../store/poiTags';
import { POI_STATUS_ORDER, poiColors, poiStatusLabels, type PoiType } from '../types/poiType';
import { PoiDeferredNumber } from './PoiDeferredNumber';
import { PoiMenuPicker } from './PoiMenuPicker';
import { EDIT_TYPES, folderEntries, folderOptions, NEW_FOLDER, NO_TYPE, NOT_FILED, typeOptions, typeText } from './poiPanelOptions';
import './poiPanel.css';

export interface PoiPanelProps {
  open: boolean;
  pois: readonly Poi[];
  selectedPoiId: string | null;
  toolMode: 'select' | 'add';
  onToolModeChange: (mode: 'select' | 'add') => void;
  onGoToPoi: (id: string) => void;
  onDeletePoi: (id: string) => void;
  onRenamePoi: (poi: Poi, name: string) => void;
  onCommentChange: (poi: Poi, text: string) => void;
  onColorChange: (poi: Poi, colour: string) => void;
  onAddTag: (poi: Poi, tag: string) => void;
  onRemoveTag: (poi: Poi, tag: string) => void;
  onSnapToTerrain: (poi: Poi) => void;
  onSetOffset: (poi: Poi, metres: number) => void;
  onSetDepth: (poi: Poi, metres: number) => void;
  attachments: readonly PoiAttachment[];
  onAddAttachment: (poi: Poi, file: File) => void;
  onRemoveAttachment: (attachment: PoiAttachment) => void;
  onClose: () => void;
  types?: readonly PoiType[];
  folders?: readonly SiteFolder[];
  onTypeChange?: (poi: Poi, typeId: string | null) => void;
  onFolderChange?: (poi: Poi, folderId: string | null) => void;
  onNewFolder?: (poi: Poi, name: string) => void;
  onStatusChange?: (poi: Poi, status: PoiStatus | null) => void;
  onEditTypes?: () => void;
  knownTags?: readonly string[];
  provenance?: string | null;
}

// Cyan and Pink stay for types: a point's own colour picks among these.
export const APPEARANCE_SWATCHES = poiColors.filter((c) => c.name !== 'Cyan' && c.name !== 'Pink');

const MODE_TEXT: Readonly<Record<VerticalMode, string>> = {
  terrain: 'Snapped to terrain',
  offset: 'Terrain-relative offset',
  absolute: 'Absolute depth',
};

const tenth = (n: number) => Math.round(n * 10) / 10;
const collapsed = (text: string) => text.replace(/\s+/g, ' ').trim();

function NewFolderField({ onDone }: { onDone: (name: string | null) => void }) {
  const done = useRef(false);
  const finish = (name: string | null) => {
    if (done.current) return;
    done.current = true;
    onDone(name);
  };
  return (
    <input
      className="poi-champ"
      aria-label="New folder name"
      placeholder="New folder"
      autoFocus
      onKeyDown={(event) => {
        if (event.key === 'Enter') finish(event.currentTarget.value);
        else if (event.key === 'Escape') {
          event.preventDefault();
          event.stopPropagation();
          finish(null);
        }
      }}
      onBlur={(event) => finish(event.currentTarget.value)}
    />
  );
}

function Row({ label, children, stacked = false }: { label: string; children: ReactNode; stacked?: boolean }) {
  return (
    <div className={stacked ? 'poi-ligne poi-ligne-empilee' : 'poi-ligne'}>
      <span className="poi-libelle">{label}</span>
      <span className="poi-valeur">{children}</span>
    </div>
  );
}

/** The inspector's point panel: every field of the selected point, edited on the spot. */
export function PoiPanel(props: PoiPanelProps) {
  const { open, pois, selectedPoiId, toolMode, types, folders, attachments } = props;
  const poi = selectedPoiId === null ? null : (pois.find((p) => p.id === selectedPoiId) ?? null);
  const [newFolder, setNewFolder] = useState(false);
  const [tagText, setTagText] = useState('');
  const [viewing, setViewing] = useState<string | null>(null);
  const fileRef = useRef<HTMLInputElement>(null);

  useEffect(() => {
    setNewFolder(false);
    setTagText('');
    setViewing(null);
  }, [selectedPoiId]);
  const viewed = viewing === null ? null : (attachments.find((a) => a.id === viewing) ?? null);
  useEffect(() => {
    if (viewing !== null && viewed === null) setViewing(null);
  }, [viewing, viewed]);

  const title = poi ? poi.name : 'Points of interest';
  const adding = toolMode === 'add';
  const type = poi?.typeId ? types?.find((t) => t.id === poi.typeId) : undefined;
  const given = props.knownTags;
  // The project's tags stand in when none are given, read only while a point is shown.
  const shown = open && poi !== null;
  const tagsKnown = useMemo(() => (!shown ? [] : given && given.length > 0 ? given : allTagsOf(pois)), [shown, given, pois]);

  const addTag = (point: Poi) => {
    const next = addPoiTag(point.tags, tagText, tagsKnown);
    setTagText('');
    if (next) props.onAddTag(point, next[next.length - 1]);
  };

  const details = (point: Poi) => {
    const seabed = point.terrainElevation;
    const above = poiHeightAboveSeabed(point);
    const folderPaths = new Map(folderEntries(folders ?? []).map((e) => [e.folder.id, e.path]));
    const folderPath = point.folderId === null ? undefined : folderPaths.get(point.folderId);
    return (
      <>
        <input className="poi-champ poi-nom" aria-label="Name" value={point.name} onChange={(e) => props.onRenamePoi(point, e.target.value)} />
        {types && props.onTypeChange && (
          <Row label="Type">
            <PoiMenuPicker
              label="Type"
              valueText={type ? typeText(type) : 'No type'}
              valueColour={type?.color}
              options={typeOptions(types, props.onEditTypes !== undefined)}
              selected={type ? type.id : NO_TYPE}
              onChoose={(value) => {
                if (value === EDIT_TYPES) props.onEditTypes?.();
                else props.onTypeChange?.(point, value === NO_TYPE ? null : value);
              }}
            />
          </Row>
        )}
        {folders && props.onFolderChange && (
          <Row label="Folder">
            {newFolder ? (
              <NewFolderField
                onDone={(name) => {
                  setNewFolder(false);
                  const clean = name === null ? '' : collapsed(name);
                  if (clean !== '') props.onNewFolder?.(point, clean);
                }}
              />
            ) : (
              <PoiMenuPicker
                label="Folder"
                valueText={folderPath ?? 'Not filed'}
                options={folderOptions(folders, props.onNewFolder !== undefined)}
                selected={folderPath !== undefined ? point.folderId : NOT_FILED}
                onChoose={(value) => {
                  if (value === NEW_FOLDER) setNewFolder(true);
                  else props.onFolderChange?.(point, value === NOT_FILED ? null : value);
                }}
              />
            )}
          </Row>
        )}
        {props.onStatusChange && (
          <Row label="Status" stacked>
            <span className="poi-statuts" role="group" aria-label="Status">
              {POI_STATUS_ORDER.map((status) => {
                const pressed = point.status === status;
                return (
                  <button
                    key={status}
                    type="button"
                    className={`poi-statut poi-statut-${status}`}
                    aria-pressed={pressed}
                    title={pressed ? 'Click again to clear the status' : undefined}
                    onClick={() => props.onStatusChange?.(point, pressed ? null : status)}
                  >
                    {poiStatusLabels[status]}
                  </button>
                );
              })}
            </span>
          </Row>
        )}
        {props.provenance && <p className="poi-provenance">{props.provenance}</p>}

        <h3 className="poi-section">Position</h3>
        <Row label="Latitude">{`${point.latitude.toFixed(6)}°`}</Row>
        <Row label="Longitude">{`${point.longitude.toFixed(6)}°`}</Row>
        <Row label="Depth">
          <PoiDeferredNumber
            value={tenth(poiDepth(point))}
            step={0.1}
            label="Depth"
            title="Type a depth to hold the point there, off the seabed"
            onCommit={(metres) => props.onSetDepth(point, metres)}
          />
        </Row>
        {point.verticalMode !== 'terrain' && (
          <p className="poi-fond">{seabed === null ? 'No seabed under this point' : `Seabed ${(-seabed).toFixed(1)} m`}</p>
        )}
        <Row label="Vertical offset">
          <PoiDeferredNumber
            value={tenth(point.verticalOffset)}
            step={0.5}
            label="Vertical offset"
            title="Height above the seabed; negative is below it"
            onCommit={(metres) => props.onSetOffset(point, metres)}
          />
        </Row>
        <Row label="Mode">{MODE_TEXT[point.verticalMode]}</Row>
        {point.verticalMode === 'absolute' && <Row label="Altitude above terrain">{above === null ? 'N/A' : `${above.toFixed(1)} m`}</Row>}
        {point.verticalMode !== 'terrain' && (
          <button type="button" className="poi-bouton" onClick={() => props.onSnapToTerrain(point)}>
            Snap to terrain
          </button>
        )}

        <h3 className="poi-section">Comment</h3>
        <textarea
          className="poi-champ poi-commentaire"
          aria-label="Comment"
          rows={3}
          placeholder="Notes about this location…"
          value={point.comment}
          onChange={(e) => props.onCommentChange(point, e.target.value)}
        />

        <h3 className="poi-section">Tags</h3>
        {point.tags.length > 0 && (
          <ul className="poi-etiquettes">
            {point.tags.map((tag) => (
              <li key={tag} className="poi-etiquette">
                {tag}
                <button type="button" title="Remove tag" aria-label={`Remove tag ${tag}`} onClick={() => props.onRemoveTag(point, tag)}>
                  <Icon nom="croix" taille={9} />
                </button>
              </li>
            ))}
          </ul>
        )}
        <div className="poi-ajout-etiquette">
          <input
            className="poi-champ"
            aria-label="New tag"
            placeholder="Add tag…"
            list="poi-tags-connus"
            value={tagText}
            onChange={(e) => setTagText(e.target.value)}
            onKeyDown={(e) => {
              if (e.key === 'Enter') {
                e.preventDefault();
                addTag(point);
              }
            }}
          />
          <datalist id="poi-tags-connus">
            {tagsKnown.map((tag) => (
              <option key={tag} value={tag} />
            ))}
          </datalist>
          <button type="button" className="poi-bouton" onClick={() => addTag(point)}>
            Add
          </button>
        </div>

        {point.typeId === null && (
          <>
            <h3 className="poi-section">Appearance</h3>
            <div className="poi-nuancier">
              {APPEARANCE_SWATCHES.map((c) => (
                <button
                  key={c.hex}
                  type="button"
                  className="poi-nuance"
                  style={{ background: c.hex }}
                  title={c.name}
                  aria-label={c.name}
                  aria-pressed={point.color.toLowerCase() === c.hex}
                  onClick={() => props.onColorChange(point, c.hex)}
                />
              ))}
              <input
                type="color"
                className="poi-couleur"
                aria-label="Custom colour"
                title="Custom colour"
                value={point.color}
                onChange={(e) => props.onColorChange(point, e.target.value)}
              />
            </div>
          </>
        )}

        <h3 className="poi-section">Media</h3>
        {attachments.length > 0 ? (
          <div className="poi-tuiles">
            {attachments.map((a) => (
              <PoiAttachmentTile key={a.id} projectId={point.projectId} attachment={a} onOpen={(x) => setViewing(x.id)} onRemove={props.onRemoveAttachment} />
            ))}
          </div>
        ) : (
          <p className="poi-aide">No photos, videos or PDFs attached.</p>
        )}
        <input
          ref={fileRef}
          type="file"
          hidden
          data-testid="poi-media-input"
          accept={ATTACHMENT_MIME_TYPES.join(',')}
          onChange={(e) => {
            const file = e.target.files?.[0];
            e.target.value = '';
            if (file) props.onAddAttachment(point, file);
          }}
        />
        <button type="button" className="poi-bouton" onClick={() => fileRef.current?.click()}>
          + Add photo, video or PDF
        </button>

        <div className="poi-actions">
          <button type="button" className="poi-bouton" onClick={() => props.onGoToPoi(point.id)}>
            Go to
          </button>
          <button type="button" className="poi-bouton poi-bouton-danger" onClick={() => props.onDeletePoi(point.id)}>
            <Icon nom="corbeille" taille={12} />
            Delete point
          </button>
        </div>
        {viewed && <PoiAttachmentViewer projectId={point.projectId} attachment={viewed} onClose={() => setViewing(null)} />}
      </>
    );
  };

  return (
    <ToolPanel prefixe="poi" label="Points of interest" titre={title} open={open} onClose={props.onClose}>
      {adding && (
        <div className="poi-outil">
          <p className="poi-aide">Click the terrain to place a point there.</p>
          <button type="button" className="poi-bouton" onClick={() => props.onToolModeChange('select')}>
            Cancel
          </button>
        </div>
      )}
      {poi
        ? details(poi)
        : !adding &&
          (pois.length === 0 ? (
            <EmptyState icone="plus" titre="No points of interest yet" aide="Press P, or the pin under the view, then click the terrain to place one." />
          ) : (
            <EmptyState icone="plus" titre="No point selected" aide="Pick a point in the site list on the left, or click one on the terrain." />
          ))}
    </ToolPanel>
  );
}
