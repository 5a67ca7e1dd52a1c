import { useEffect, useRef, useState } from 'react';
import { AnchoredMenu, EDITING_FIELD_ATTRIBUTE, Icon, MenuItem, ModalDialog } from '../../shell';
import { firstFreePoiColour, missingPresetTypes, typeCodeInput } from '../types/dialogRules';
import { presetPoiTypeLists, type PoiType } from '../types/poiType';
import { poiTypeKeys } from '../types/typeOrder';
import { PendingField } from './PendingField';
import { PoiColourButton } from './PoiColourButton';
import { codeProblem, collapseSpaces, merged, nameProblem, shownTypes, swapped } from './typeEdits';
import './typesDialog.css';

export interface PoiTypesDialogProps {
  open: boolean;
  types: readonly PoiType[];
  /** Type id → number of points using it. */
  usage: ReadonlyMap<string, number>;
  onCreate: (fields: { code: string; label: string; color: string }) => Promise<PoiType>;
  onUpdate: (type: PoiType) => Promise<PoiType>;
  onReorder: (ids: string[]) => Promise<void>;
  onRemove: (id: string) => Promise<'archived' | 'deleted'>;
  onRestore: (id: string) => Promise<void>;
  /** Answers the project's types after the list is applied. */
  onApplyTemplate: (listId: string) => Promise<PoiType[]>;
  onClose: () => void;
}

const messageOf = (error: unknown) => (error instanceof Error ? error.message : String(error));
const usedText = (n: number) => (n > 0 ? ` · used by ${n} ${n === 1 ? 'point' : 'points'}` : '');

interface Draft {
  code: string;
  label: string;
}

/** The project's vocabulary of point types: edited in a local copy at once, saved behind. */
export function PoiTypesDialog(props: PoiTypesDialogProps) {
  if (!props.open) return null;
  return <TypesDialogBody {...props} />;
}

function TypesDialogBody({ types, usage, onCreate, onUpdate, onReorder, onRemove, onRestore, onApplyTemplate, onClose }: PoiTypesDialogProps) {
  const [copy, setCopy] = useState<PoiType[]>(() => [...types]);
  const copyRef = useRef(copy);
  copyRef.current = copy;
  // A reload hands the stored list back: it replaces the copy.
  const [from, setFrom] = useState(types);
  if (from !== types) {
    setFrom(types);
    setCopy([...types]);
  }
  const [failure, setFailure] = useState<string | null>(null);
  const [fieldError, setFieldError] = useState<{ id: string; text: string } | null>(null);
  const [draft, setDraft] = useState<Draft | null>(null);
  const [lists, setLists] = useState<HTMLElement | null>(null);

  const save = async (work: () => Promise<void>) => {
    setFailure(null);
    try {
      await work();
    } catch (error) {
      setFailure(`Couldn't save · ${messageOf(error)}`);
    }
  };
  const change = (next: PoiType) => {
    setCopy((list) => list.map((t) => (t.id === next.id ? next : t)));
    void save(async () => {
      const answer = await onUpdate(next);
      setCopy((list) => merged(list, [answer]));
    });
  };
  const editCode = (type: PoiType, code: string) => {
    const problem = codeProblem(code, copyRef.current, type.id);
    setFieldError(problem ? { id: type.id, text: problem } : null);
    if (!problem) change({ ...type, code });
  };
  const editName = (type: PoiType, label: string) => {
    const problem = nameProblem(label);
    setFieldError(problem ? { id: type.id, text: problem } : null);
    const clean = collapseSpaces(label);
    if (!problem && clean !== type.label) change({ ...type, label: clean });
  };
  const move = (id: string, step: -1 | 1) => {
    const next = swapped(copyRef.current, id, step);
    if (!next) return;
    setCopy(next);
    void save(() => onReorder(shownTypes(next).map((t) => t.id)));
  };
  const remove = (type: PoiType) => {
    const used = (usage.get(type.id) ?? 0) > 0;
    const apply = (how: 'archived' | 'deleted') =>
      setCopy((list) => (how === 'archived' ? list.map((t) => (t.id === type.id ? { ...t, archived: true } : t)) : list.filter((t) => t.id !== type.id)));
    apply(used ? 'archived' : 'deleted');
    void save(async () => {
      const how = await onRemove(type.id);
      if (how !== (used ? 'archived' : 'deleted')) {
        setCopy((list) => (list.some((t) => t.id === type.id) ? list : [...list, { ...type, archived: true }]));
        apply(how);
      }
    });
  };
  const restore = (type: PoiType) => {
    const last = Math.max(0, ...copyRef.current.map((t) => t.sortOrder)) + 1;
    setCopy((list) => list.map((t) => (t.id === type.id ? { ...t, archived: false, sortOrder: last } : t)));
    void save(() => onRestore(type.id));
  };
  const applyList = (listId: string) => {
    setLists(null);
    void save(async () => {
      const answer = await onApplyTemplate(listId);
      setCopy((list) => merged(list, answer));
    });
  };

  const shown = shownTypes(copy);
  const archived = copy.filter((t) => t.archived);
  const keys = poiTypeKeys(copy);
  const newKey = shown.length < 9 ? String(shown.length + 1) : '–';
  const draftRow = draft && (
    <NewTypeRow
      draft={draft}
      keyText={newKey}
      colour={firstFreePoiColour(copy)}
      error={fieldError?.id === '' ? fieldError.text : null}
      onDraft={setDraft}
      onDiscard={() => {
        setDraft(null);
        setFieldError(null);
      }}
      onSave={(fields, strict) => {
        const code = fields.code;
        const problem = codeProblem(code, copyRef.current, null) ?? nameProblem(fields.label);
        if (problem) {
          if (strict) setFieldError({ id: '', text: problem });
          return;
        }
        setDraft(null);
        setFieldError(null);
        void save(async () => {
          const created = await onCreate({ code, label: collapseSpaces(fields.label), color: firstFreePoiColour(copyRef.current) });
          setCopy((list) => merged(list, [created]));
        });
      }}
    />
  );

  return (
    <ModalDialog
      title="Point types"
      onClose={onClose}
      pied={
        failure !== null ? (
          <p className="poi-types-echec" role="alert">
            {failure}
          </p>
        ) : undefined
      }
    >
      <div className="poi-types">
        {shown.length === 0 ? (
          <>
            <p className="poi-types-aide">Give each point a type: its colour, its code (DEB-014) and a key (1–9). Start from a list:</p>
            <div className="poi-types-cartes">
              {presetPoiTypeLists.map((list) => (
                <button key={list.id} type="button" className="poi-types-carte" onClick={() => applyList(list.id)}>
                  <span className="poi-types-carte-nom">{list.label}</span>
                  <span className="poi-types-carte-liste">{`${list.types.slice(0, 4).map((t) => t.label).join(', ')}…`}</span>
                </button>
              ))}
            </div>
            {draftRow ?? (
              <button type="button" className="poi-types-lien" onClick={() => setDraft({ code: '', label: '' })}>
                or add a type yourself
              </button>
            )}
          </>
        ) : (
          <>
            <p className="poi-types-aide">Keys 1–9 set the type of the selected points.</p>
            <ul className="poi-types-liste" aria-label="Point types">
              {shown.map((type, i) => {
                const key = keys.get(type.id);
                const used = (usage.get(type.id) ?? 0) > 0;
                return (
                  <li key={type.id} className="poi-types-ligne">
                    <span className="poi-types-touche" title={key ? `Key ${key}` : 'No key: only the first nine types have one'}>
                      {key ?? '–'}
                    </span>
                    <PoiColourButton colour={type.color} onChange={(color) => change({ ...type, color })} />
                    <PendingField
                      className="poi-types-code"
                      value={type.code}
                      spoken={`Code of ${type.label}`}
                      keep={typeCodeInput}
                      onCommit={(code) => editCode(type, code)}
                    />
                    <PendingField className="poi-types-nom" value={type.label} spoken={`Name of ${type.code}`} onCommit={(label) => editName(type, label)} />
                    <button type="button" className="poi-types-icone" aria-label={`Move ${type.code} up`} title="Move up" disabled={i === 0} onClick={() => move(type.id, -1)}>
                      <Icon nom="chevron-bas" taille={12} className="poi-types-vers-haut" />
                    </button>
                    <button
                      type="button"
                      className="poi-types-icone"
                      aria-label={`Move ${type.code} down`}
                      title="Move down"
                      disabled={i === shown.length - 1}
                      onClick={() => move(type.id, 1)}
                    >
                      <Icon nom="chevron-bas" taille={12} />
                    </button>
                    <button
                      type="button"
                      className="poi-types-icone"
                      aria-label={`Remove ${type.code}`}
                      title={used ? 'Archive: its points keep this type' : 'Remove'}
                      onClick={() => remove(type)}
                    >
                      <Icon nom="croix" taille={11} />
                    </button>
                    {fieldError?.id === type.id && (
                      <p className="poi-types-erreur" role="alert">
                        {fieldError.text}
                      </p>
                    )}
                  </li>
                );
              })}
            </ul>
            {draftRow}
          </>
        )}
        <div className="poi-types-actions">
          {shown.length > 0 && !draft && (
            <button type="button" className="poi-types-bouton" onClick={() => setDraft({ code: '', label: '' })}>
              Add type
            </button>
          )}
          <button type="button" className="poi-types-bouton" aria-haspopup="true" aria-expanded={lists !== null} onClick={(event) => setLists(lists ? null : event.currentTarget)}>
            Add from a list
          </button>
        </div>
        {lists && (
          <AnchoredMenu ancre={lists} onClose={() => setLists(null)} titre="Add from a list" largeur={260}>
            {presetPoiTypeLists.map((list) => {
              const missing = missingPresetTypes(copy, list.id).length;
              return (
                <MenuItem key={list.id} disabled={missing === 0} valeur={missing === 0 ? 'All there' : missing === 1 ? 'Adds 1 type' : `Adds ${missing} types`} onClick={() => applyList(list.id)}>
                  {list.label}
                </MenuItem>
              );
            })}
          </AnchoredMenu>
        )}
        {archived.length > 0 && (
          <section className="poi-types-archives" aria-label="Archived">
            <h3 className="poi-types-section">Archived</h3>
            <ul className="poi-types-liste">
              {archived.map((type) => (
                <li key={type.id} className="poi-types-ligne">
                  <span className="poi-types-point" style={{ background: type.color }} aria-hidden="true" />
                  <span className="poi-types-archive">
                    <strong>{type.code}</strong> {type.label}
                    {usedText(usage.get(type.id) ?? 0)}
                  </span>
                  <button type="button" className="poi-types-bouton" onClick={() => restore(type)}>
                    Restore
                  </button>
                </li>
              ))}
            </ul>
          </section>
        )}
      </div>
    </ModalDialog>
  );
}

interface NewTypeRowProps {
  draft: Draft;
  keyText: string;
  colour: string;
  error: string | null;
  onDraft: (draft: Draft) => void;
  onDiscard: () => void;
  /** strict: Enter, which reports what is wrong; leaving saves only a complete row. */
  onSave: (draft: Draft, strict: boolean) => void;
}

function NewTypeRow({ draft, keyText, colour, error, onDraft, onDiscard, onSave }: NewTypeRowProps) {
  const rowRef = useRef<HTMLDivElement>(null);
  const codeRef = useRef<HTMLInputElement>(null);
  useEffect(() => codeRef.current?.focus(), []);
  const keys = (event: React.KeyboardEvent) => {
    if (event.key === 'Enter') {
      event.preventDefault();
      onSave(draft, true);
    } else if (event.key === 'Escape') {
      event.preventDefault();
      event.stopPropagation();
      onDiscard();
    }
  };
  const leave = (event: React.FocusEvent) => {
    if (rowRef.current?.contains(event.relatedTarget as Node | null)) return;
    if (draft.code !== '' && draft.label.trim() !== '') onSave(draft, false);
  };
  const editing = { [EDITING_FIELD_ATTRIBUTE]: '' };
  return (
    <div ref={rowRef} className="poi-types-ligne poi-types-nouveau">
      <span className="poi-types-touche">{keyText}</span>
      <span className="poi-types-couleur" style={{ background: colour }} aria-hidden="true" />
      <input
        ref={codeRef}
        type="text"
        className="poi-types-code"
        placeholder="CODE"
        aria-label="New type code"
        spellCheck={false}
        value={draft.code}
        {...editing}
        onChange={(event) => onDraft({ ...draft, code: typeCodeInput(event.target.value) })}
        onKeyDown={keys}
        onBlur={leave}
      />
      <input
        type="text"
        className="poi-types-nom"
        placeholder="Name"
        aria-label="New type name"
        value={draft.label}
        {...editing}
        onChange={(event) => onDraft({ ...draft, label: event.target.value })}
        onKeyDown={keys}
        onBlur={leave}
      />
      <button type="button" className="poi-types-icone" aria-label="Discard this type" title="Discard" onClick={onDiscard}>
        <Icon nom="croix" taille={11} />
      </button>
      {error !== null && (
        <p className="poi-types-erreur" role="alert">
          {error}
        </p>
      )}
    </div>
  );
}
