import { describe, expect, it } from 'vitest';
import { armedTool, armingEffects, draftDropped, INITIAL_TOOLS, toolReducer, type ToolAction, type ToolState } from './toolState';

const state = (over: Partial<ToolState>): ToolState => ({ ...INITIAL_TOOLS, ...over });
const poiArmed = state({ pointTool: 'add' });
const measuring = state({ measureTool: 'path', lastMeasureTool: 'path' });
const placing = state({ modelTool: 'place', modelToPlace: { id: 'a1', name: 'Anchor' } });
const handles = state({ handles: 'rotate' });

const STATES: [string, ToolState][] = [
  ['idle', INITIAL_TOOLS],
  ['placing points', poiArmed],
  ['measuring a path', measuring],
  ['placing a model', placing],
  ['with rotate handles', handles],
];

type Tools = Pick<ToolState, 'pointTool' | 'measureTool' | 'modelTool' | 'handles'>;
const pick = (s: ToolState): Tools => ({ pointTool: s.pointTool, measureTool: s.measureTool, modelTool: s.modelTool, handles: s.handles });

describe('arming a tool switches the others off', () => {
  const expectations: [string, ToolAction, (before: ToolState) => Tools][] = [
    ['arm points (toggle)', { type: 'armPoi', toggle: true }, (b) =>
      b.pointTool === 'add' ? { ...pick(b), pointTool: 'select' } : { pointTool: 'add', measureTool: null, modelTool: 'select', handles: null }],
    ['arm points (add menu)', { type: 'armPoi', toggle: false }, (b) =>
      b.pointTool === 'add' ? pick(b) : { pointTool: 'add', measureTool: null, modelTool: 'select', handles: null }],
    ['arm measuring (toggle)', { type: 'armMeasure', toggle: true }, (b) =>
      b.measureTool !== null ? { ...pick(b), measureTool: null } : { pointTool: 'select', measureTool: b.lastMeasureTool, modelTool: 'select', handles: null }],
    ['arm measuring (add menu)', { type: 'armMeasure', toggle: false }, (b) =>
      b.measureTool !== null ? pick(b) : { pointTool: 'select', measureTool: b.lastMeasureTool, modelTool: 'select', handles: null }],
    ['pick slope in the panel', { type: 'pickMeasure', tool: 'slope' }, () => ({ pointTool: 'select', measureTool: 'slope', modelTool: 'select', handles: null })],
    ['arm model placing', { type: 'armModel', asset: { id: 'b2', name: 'Buoy' } }, () => ({ pointTool: 'select', measureTool: null, modelTool: 'place', handles: null })],
    ['choose scale handles', { type: 'handles', mode: 'scale' }, () => ({ pointTool: 'select', measureTool: null, modelTool: 'select', handles: 'scale' })],
    ['cancel all', { type: 'cancelAll' }, (b) => ({ pointTool: 'select', measureTool: null, modelTool: 'select', handles: b.handles })],
  ];
  for (const [what, action, want] of expectations) {
    it.each(STATES)(`${what} from %s`, (_name, before) => {
      expect(pick(toolReducer(before, action))).toEqual(want(before));
    });
  }

  it('remembers the last measure tool, starting at distance, and forgets the model only on cancel all', () => {
    expect(toolReducer(INITIAL_TOOLS, { type: 'armMeasure', toggle: true }).measureTool).toBe('distance');
    const picked = toolReducer(INITIAL_TOOLS, { type: 'pickMeasure', tool: 'profile' });
    const again = toolReducer(toolReducer(picked, { type: 'armMeasure', toggle: true }), { type: 'armMeasure', toggle: true });
    expect(again.measureTool).toBe('profile');
    expect(toolReducer(placing, { type: 'armModel', asset: { id: 'c', name: 'Cage' } }).modelToPlace).toEqual({ id: 'c', name: 'Cage' });
    expect(toolReducer(placing, { type: 'armPoi', toggle: true }).modelToPlace).toEqual(placing.modelToPlace);
    expect(toolReducer(placing, { type: 'cancelAll' }).modelToPlace).toBeNull();
    expect(toolReducer(INITIAL_TOOLS, { type: 'pickMeasure', tool: null })).toBe(INITIAL_TOOLS);
  });
});

describe('what an arming brings', () => {
  it.each<[string, ToolState, ToolState, ReturnType<typeof armingEffects>, boolean]>([
    ['arming points opens poi and shows the points', INITIAL_TOOLS, poiArmed, { panel: 'poi', family: 'points' }, false],
    ['arming a measure tool opens measure and shows the measurements', INITIAL_TOOLS, measuring, { panel: 'measure', family: 'measurements' }, true],
    ['another measure tool drops the draft', measuring, state({ measureTool: 'area' }), { panel: 'measure', family: 'measurements' }, true],
    ['disarming measuring drops the draft', measuring, INITIAL_TOOLS, { panel: null, family: null }, true],
    ['points over measuring drop the draft', measuring, poiArmed, { panel: 'poi', family: 'points' }, true],
    ['model placing opens nothing', INITIAL_TOOLS, placing, { panel: null, family: null }, false],
  ])('%s', (_name, before, after, effects, dropped) => {
    expect(armingEffects(before, after)).toEqual(effects);
    expect(draftDropped(before, after)).toBe(dropped);
  });
});

describe('the tool hint', () => {
  it.each<[string, ToolState, number, boolean, ReturnType<typeof armedTool>]>([
    ['points', poiArmed, 0, false, { sorte: 'poi' }],
    ['measuring with its draft count', measuring, 2, false, { sorte: 'mesure', outil: 'path', points: 2 }],
    ['a model by name', placing, 0, false, { sorte: 'modele', nom: 'Anchor' }],
    ['a model without a name', state({ modelTool: 'place' }), 0, false, { sorte: 'modele', nom: 'the model' }],
    ['handles only', handles, 0, false, null],
    ['nothing in the cockpit', measuring, 1, true, null],
  ])('%s', (_name, tools, points, cockpit, want) => {
    expect(armedTool(tools, points, cockpit)).toEqual(want);
  });
});
