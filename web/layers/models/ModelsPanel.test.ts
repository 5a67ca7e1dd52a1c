import { cleanup, render, screen } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { createElement } from 'react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { ModelsPanel, type ModelsPanelProps } from './ModelsPanel';
import type { ModelAsset, ModelInstance } from './types';

afterEach(cleanup);

const asset: ModelAsset = {
  id: 'a1', projectId: 'p', name: 'manifold', originalFilename: 'manifold.glb', format: 'glb', projectPath: 'projects/p/models/a1/x.glb',
  fileSizeBytes: 3_145_728, bounds: { min: { x: 0, y: 0, z: 0 }, max: { x: 25_000, y: 8_000, z: 12_000 } }, triangleCount: 123_456, createdAt: '',
};

const instance = (over: Partial<ModelInstance> = {}): ModelInstance => ({
  id: 'm1', projectId: 'p', modelAssetId: 'a1', name: 'Model 001', sourceLayerId: 't1', latitude: 43.0123456, longitude: 5.0012345,
  elevation: -42, terrainElevation: -42, verticalMode: 'terrain', verticalOffset: 0, headingDeg: 30, pitchDeg: 5, rollDeg: -2,
  displayScale: 1, visible: true, createdAt: '', updatedAt: '', ...over,
});

function renderPanel(m: ModelInstance | null = instance(), over: Partial<ModelsPanelProps> = {}) {
  const spies = {
    onToolModeChange: vi.fn(), onTransformModeChange: vi.fn(), onGoToInstance: vi.fn(), onDeleteInstance: vi.fn(), onDuplicateInstance: vi.fn(),
    onRenameInstance: vi.fn(), onSnapToTerrain: vi.fn(), onSetOffset: vi.fn(), onSetDepth: vi.fn(), onSetOrientation: vi.fn(), onSetScale: vi.fn(),
    onClose: vi.fn(),
  };
  const props: ModelsPanelProps = {
    open: true, modelAssets: [asset], modelInstances: m ? [m] : [], selectedModelInstanceId: m?.id ?? null, toolMode: 'select', transformMode: null,
    ...spies, ...over,
  };
  const view = render(createElement(ModelsPanel, props));
  return { ...spies, user: userEvent.setup(), rerender: (next: Partial<ModelsPanelProps>) => view.rerender(createElement(ModelsPanel, { ...props, ...next })) };
}

const field = (label: string) => screen.getByRole('textbox', { name: label }) as HTMLInputElement;
const row = (label: string) => [...document.querySelectorAll('.modeles-ligne')].find((r) => r.firstChild?.textContent === label)?.lastChild?.textContent;
const checked = (group: string) => [...screen.getByRole('radiogroup', { name: group }).querySelectorAll('[aria-checked="true"]')].map((b) => b.textContent);

describe('the models panel', () => {
  it.each([
    ['Depth', '12.5', '{Enter}', 'onSetDepth', [12.5]],
    ['Depth', '12,5', '{Tab}', 'onSetDepth', [12.5]],
    ['Depth', '', '{Enter}', 'onSetDepth', [0]],
    ['Depth', 'abc', '{Enter}', 'onSetDepth', null],
    ['Vertical offset', '2', '{Tab}', 'onSetOffset', [2]],
    ['Vertical offset', '', '{Enter}', 'onSetOffset', [0]],
    ['Uniform scale', '0.001', '{Enter}', 'onSetScale', [0.001]],
    ['Uniform scale', '0', '{Enter}', 'onSetScale', null],
    ['Uniform scale', '-2', '{Enter}', 'onSetScale', null],
  ] as const)('%s typed %j then %s gives %s %j', async (label, text, leave, callback, args) => {
    const spies = renderPanel();
    await spies.user.clear(field(label));
    if (text !== '') await spies.user.type(field(label), text);
    const spy = spies[callback];
    expect(spy).not.toHaveBeenCalled();
    await spies.user.keyboard(leave);
    if (args === null) expect(spy).not.toHaveBeenCalled();
    else expect(spy.mock.calls).toEqual([['m1', ...args]]);
  });

  it('applies the orientation only when all three read as numbers, an untouched angle keeping its value', async () => {
    const { user, onSetOrientation } = renderPanel(instance({ headingDeg: 30.4 }));
    expect([field('Heading').value, field('Pitch').value, field('Roll').value]).toEqual(['30', '5', '-2']);
    await user.clear(field('Pitch'));
    await user.type(field('Pitch'), 'x');
    await user.keyboard('{Enter}');
    expect(onSetOrientation).not.toHaveBeenCalled();
    await user.clear(field('Pitch'));
    await user.type(field('Pitch'), '12{Enter}');
    expect(onSetOrientation.mock.calls).toEqual([['m1', { headingDeg: 30.4, pitchDeg: 12, rollDeg: -2 }]]);
    await user.clear(field('Roll'));
    await user.click(field('Heading'));
    expect(onSetOrientation.mock.calls[1]).toEqual(['m1', { headingDeg: 30.4, pitchDeg: 5, rollDeg: 0 }]);
  });

  it.each([
    [1, ['m'], ['1×']],
    [0.0254, ['in'], []],
    [0.001, ['mm'], []],
    [0.001 * (1 + 5e-10), ['mm'], []],
    [0.0011, [], []],
    [0.5, [], ['0.5×']],
    [0.5000001, [], []],
  ])('scale %d marks units %j and presets %j', (displayScale, units, presets) => {
    renderPanel(instance({ displayScale }));
    expect(checked('Model units')).toEqual(units);
    expect(checked('Presets')).toEqual(presets);
  });

  it('sets units and shows the size the scale gives, in metres', async () => {
    const { user, onSetScale, rerender } = renderPanel();
    expect(row('Model size')).toBe('25000.00 × 12000.00 × 8000.00 m');
    await user.click(screen.getByRole('radio', { name: 'mm' }));
    expect(onSetScale.mock.calls).toEqual([['m1', 0.001]]);
    rerender({ modelInstances: [instance({ displayScale: 0.001 })] });
    expect(row('Model size')).toBe('25.00 × 12.00 × 8.00 m');
    expect(field('Uniform scale').value).toBe('0.001');
    expect(row('Triangles')).toBe('123,456');
    expect(row('File size')).toBe('3.00 MB');
    expect(row('Format')).toBe('GLB');
  });

  it.each([
    ['snapped', instance(), false, { 'Terrain depth': '42.0 m', Mode: 'Snapped to terrain' }],
    ['offset above', instance({ verticalMode: 'offset', verticalOffset: 1, elevation: -41 }), false, { Mode: 'Terrain-relative offset' }],
    ['offset below', instance({ verticalMode: 'offset', verticalOffset: -1, elevation: -43 }), true, {}],
    ['absolute below', instance({ verticalMode: 'absolute', elevation: -50 }), true, { 'Altitude above terrain': '-8.0 m', Mode: 'Absolute depth' }],
    ['absolute without terrain', instance({ verticalMode: 'absolute', elevation: -50, terrainElevation: null }), false, { 'Terrain depth': 'N/A', 'Altitude above terrain': 'N/A' }],
  ])('%s: the anchor warning and the placement rows', (_name, m, below, rows) => {
    renderPanel(m);
    expect(screen.queryByText('Model anchor is below terrain.') !== null).toBe(below);
    for (const [label, text] of Object.entries(rows)) expect(row(label)).toBe(text);
    expect(row('Latitude')).toBe('43.012346°');
  });

  it('turns the active handles off when chosen again, and shows the empty states and the place line', async () => {
    const { user, onTransformModeChange, rerender, onToolModeChange } = renderPanel(instance(), { transformMode: 'translate' });
    expect(checked('Handles in the view')).toEqual(['Move']);
    await user.click(screen.getByRole('radio', { name: 'Move' }));
    await user.click(screen.getByRole('radio', { name: 'Rotate' }));
    expect(onTransformModeChange.mock.calls).toEqual([[null], ['rotate']]);
    rerender({ selectedModelInstanceId: null });
    expect(screen.getByText('No model selected')).toBeTruthy();
    expect(screen.getByText('3D models')).toBeTruthy();
    rerender({ selectedModelInstanceId: null, modelInstances: [], toolMode: 'place' });
    expect(screen.getByText('No 3D models yet')).toBeTruthy();
    expect(screen.getByText('Use + Add in the site list to bring in a GLB, GLTF or PLY file.')).toBeTruthy();
    await user.click(screen.getByRole('button', { name: 'Cancel' }));
    expect(onToolModeChange.mock.calls).toEqual([['select']]);
    rerender({ modelAssets: [] });
    expect(row('Asset')).toBe('(missing)');
  });
});
