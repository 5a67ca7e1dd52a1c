import { describe, expect, it } from 'vitest';
import { backLink } from './backLink';
import { familiesAfterLists, ALL_FAMILIES_SHOWN } from './families';
import { selectionListed } from './selectionListed';
import { INITIAL_VIEWER_STATE, type ViewerState } from './selectionTypes';
import { viewerReducer, type ViewerAction } from './viewerReducer';

const run = (actions: ViewerAction[], from: ViewerState = INITIAL_VIEWER_STATE) => actions.reduce(viewerReducer, from);
const seen = (state: ViewerState) => ({
  panel: state.panel,
  stage: state.stage,
  selection: state.selection,
  back: backLink(state.previousFixed, state.panel)?.libelle ?? null,
});
const poi = (id: string): ViewerAction => ({ type: 'choose', selection: { type: 'poi', id } });
const stage = (to: ViewerState['stage']): ViewerAction => ({ type: 'stage', stage: to, waveLoaded: false });

describe('selection, panels and stages', () => {
  const cases: { name: string; actions: ViewerAction[]; expected: ReturnType<typeof seen> }[] = [
    {
      name: 'opening the live ROV panel from Prepare moves to Monitor',
      actions: [{ type: 'open', panel: 'rov' }],
      expected: { panel: 'rov', stage: 'surveiller', selection: null, back: null },
    },
    {
      name: 'closing it leaves the stage on Monitor',
      actions: [{ type: 'open', panel: 'rov' }, { type: 'close' }],
      expected: { panel: null, stage: 'surveiller', selection: null, back: null },
    },
    {
      name: 'a point created by a click is selected, the report stays open',
      actions: [stage('rapport'), { type: 'select', kind: 'poi', id: 'p1' }, { type: 'openUnlessFixed', panel: 'poi' }],
      expected: { panel: 'rapport', stage: 'rapport', selection: { type: 'poi', id: 'p1' }, back: null },
    },
    {
      name: "an existing point's marker opens its panel whatever is open",
      actions: [stage('rapport'), poi('p1')],
      expected: { panel: 'poi', stage: 'rapport', selection: { type: 'poi', id: 'p1' }, back: 'Report' },
    },
    {
      name: 'from the live ROV to a point, the back link names the ROV',
      actions: [{ type: 'open', panel: 'rov' }, poi('p1')],
      expected: { panel: 'poi', stage: 'surveiller', selection: { type: 'poi', id: 'p1' }, back: 'Live ROV' },
    },
    {
      name: 'following the back link reopens the ROV and hides the link',
      actions: [{ type: 'open', panel: 'rov' }, poi('p1'), { type: 'back' }],
      expected: { panel: 'rov', stage: 'surveiller', selection: { type: 'poi', id: 'p1' }, back: null },
    },
    {
      name: 'between two panels that are not fixed the link stays',
      actions: [{ type: 'open', panel: 'camera' }, poi('p1'), { type: 'choose', selection: { type: 'measurement', id: 'm1' } }],
      expected: { panel: 'measure', stage: 'rapport', selection: { type: 'measurement', id: 'm1' }, back: 'Camera path' },
    },
    {
      name: 'Prepare with a point selected opens the point',
      actions: [poi('p1'), stage('surveiller'), stage('preparer')],
      expected: { panel: 'poi', stage: 'preparer', selection: { type: 'poi', id: 'p1' }, back: 'Live ROV' },
    },
    {
      name: 'Prepare with nothing selected and no terrain closes the inspector',
      actions: [stage('rapport'), stage('preparer')],
      expected: { panel: null, stage: 'preparer', selection: null, back: null },
    },
    {
      name: 'Prepare with nothing selected chooses the active terrain',
      actions: [{ type: 'select', kind: 'terrain', id: 't1' }, { type: 'closeFromSite' }, stage('preparer')],
      expected: { panel: 'proprietes', stage: 'preparer', selection: { type: 'terrain', id: 't1' }, back: null },
    },
    {
      name: 'Prepare with a dive chosen chooses the active terrain',
      actions: [{ type: 'select', kind: 'terrain', id: 't1' }, { type: 'choose', selection: { type: 'plongee', id: 'd1' } }, stage('preparer')],
      expected: { panel: 'proprietes', stage: 'preparer', selection: { type: 'terrain', id: 't1' }, back: null },
    },
    {
      name: 'the camera path is fixed: a measure tool leaves it open',
      actions: [{ type: 'open', panel: 'camera' }, { type: 'openUnlessFixed', panel: 'measure' }],
      expected: { panel: 'camera', stage: 'rapport', selection: null, back: null },
    },
    {
      name: 'without a fixed panel the tool opens its own',
      actions: [{ type: 'choose', selection: { type: 'terrain', id: 't1' } }, { type: 'openUnlessFixed', panel: 'measure' }],
      expected: { panel: 'measure', stage: 'preparer', selection: { type: 'terrain', id: 't1' }, back: null },
    },
    {
      name: 'the site closing the inspector puts back the remembered fixed panel',
      actions: [{ type: 'open', panel: 'rapport' }, poi('p1'), { type: 'closeFromSite' }],
      expected: { panel: 'rapport', stage: 'rapport', selection: null, back: null },
    },
    {
      name: 'choosing several points closes the point panel',
      actions: [poi('p1'), { type: 'pointsChosen', count: 2 }],
      expected: { panel: null, stage: 'preparer', selection: { type: 'poi', id: 'p1' }, back: null },
    },
    {
      name: 'clearing the selected point clears a point selection',
      actions: [poi('p1'), { type: 'select', kind: 'poi', id: null }],
      expected: { panel: 'poi', stage: 'preparer', selection: null, back: null },
    },
    {
      name: 'a new active terrain becomes the selection only when it held a terrain or nothing',
      actions: [poi('p1'), { type: 'select', kind: 'terrain', id: 't2' }],
      expected: { panel: 'poi', stage: 'preparer', selection: { type: 'poi', id: 'p1' }, back: null },
    },
    {
      name: 'toggling the panel the column hides brings the inspector back instead of closing it',
      actions: [{ type: 'open', panel: 'context' }, { type: 'toggle', panel: 'context', inspectorBehind: true }],
      expected: { panel: 'context', stage: 'preparer', selection: null, back: null },
    },
    {
      name: 'toggling the open panel closes it',
      actions: [{ type: 'open', panel: 'context' }, { type: 'toggle', panel: 'context', inspectorBehind: false }],
      expected: { panel: null, stage: 'preparer', selection: null, back: null },
    },
    {
      name: 'a stopped dive replay drops a dive selection',
      actions: [{ type: 'choose', selection: { type: 'plongee', id: 'd1' } }, { type: 'drop', selectionType: 'plongee' }],
      expected: { panel: null, stage: 'preparer', selection: null, back: null },
    },
    {
      name: 'and leaves any other selection',
      actions: [poi('p1'), { type: 'drop', selectionType: 'plongee' }],
      expected: { panel: 'poi', stage: 'preparer', selection: { type: 'poi', id: 'p1' }, back: null },
    },
  ];
  it.each(cases)('$name', ({ actions, expected }) => {
    expect(seen(run(actions))).toEqual(expected);
  });

  it('a choice other than a model drops the chosen instance', () => {
    const withModel = run([{ type: 'choose', selection: { type: 'model', id: 'i1' } }]);
    expect([withModel.selected.model, withModel.panel]).toEqual(['i1', 'models']);
    expect(run([poi('p1')], withModel).selected.model).toBeNull();
  });

  it('drops a selection whose item left its list, never the surrounding seabed or the forecast', () => {
    const lists = { terrain: [{ id: 't1' }], plongee: [{ id: 'd1' }] };
    const listed = (state: ViewerState) => viewerReducer(state, { type: 'listsChanged', listed: (s) => selectionListed(s, lists) }).selection;
    const chosen = (selection: ViewerState['selection']) => ({ ...INITIAL_VIEWER_STATE, selection, panel: 'proprietes' as const });
    expect(listed(chosen({ type: 'terrain', id: 't1' }))).toEqual({ type: 'terrain', id: 't1' });
    expect(listed(chosen({ type: 'terrain', id: 'gone' }))).toBeNull();
    expect(listed(chosen({ type: 'plongee', id: 'd2' }))).toBeNull();
    expect(listed(chosen({ type: 'poi', id: 'p1' }))).toBeNull();
    expect(listed(chosen({ type: 'contexte' }))).toEqual({ type: 'contexte' });
    expect(listed(chosen({ type: 'houle' }))).toEqual({ type: 'houle' });
    // The inspector stays on its panel.
    expect(viewerReducer(chosen({ type: 'terrain', id: 'gone' }), { type: 'listsChanged', listed: () => false }).panel).toBe('proprietes');
  });

  it('switches an emptied hidden family back on and leaves the rest', () => {
    const hidden = { ...ALL_FAMILIES_SHOWN, vectors: false, points: false };
    expect(familiesAfterLists(hidden, { vectors: 0, points: 3 })).toEqual({ ...ALL_FAMILIES_SHOWN, points: false });
    expect(familiesAfterLists(hidden, { vectors: 1 })).toBe(hidden);
  });
});
