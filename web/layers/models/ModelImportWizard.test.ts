import { act, cleanup, configure, render, screen } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { File as NodeFile } from 'node:buffer';
import { createElement } from 'react';
import { afterEach, beforeEach, describe, expect, it, vi, type Mock } from 'vitest';
import type { LoadedModel } from './loadModel';

const loads = vi.hoisted(() => [] as { bytes: Uint8Array; format: string; label: string; resolve: (m: unknown) => void; reject: (e: Error) => void }[]);
vi.mock('./loadModel', () => ({
  loadModel: (bytes: Uint8Array, format: string, label: string) => new Promise((resolve, reject) => loads.push({ bytes, format, label, resolve, reject })),
}));
const library = vi.hoisted(() => ({ samples: [] as unknown[], read: vi.fn(async (_name: string) => new Uint8Array([9, 9])) }));
vi.mock('./sampleLibrary', () => ({ listSampleModels: async () => library.samples, readSampleModel: (name: string) => library.read(name) }));

const { ModelImportWizard } = await import('./ModelImportWizard');

configure({ asyncUtilTimeout: 5000 });
beforeEach(() => {
  loads.length = 0;
  library.samples = [];
  vi.spyOn(Element.prototype, 'getClientRects').mockImplementation(() => [new DOMRect(0, 0, 10, 10)] as unknown as DOMRectList);
});
afterEach(() => {
  cleanup();
  vi.restoreAllMocks();
});

const fileNamed = (name: string, size = 3) => new NodeFile([new Uint8Array(size)], name) as unknown as File;
const box = (x: number, y: number, z: number, triangleCount = 12) =>
  ({ scene: {}, bounds: { min: { x: 0, y: 0, z: 0 }, max: { x, y, z } }, triangleCount }) as unknown as LoadedModel;

function renderWizard(fichierInitial: File | null = null, onImport: Mock<(file: unknown, model: unknown) => Promise<void>> = vi.fn(async () => undefined)) {
  const onClose = vi.fn();
  const props = { onImport, onClose, fichierInitial };
  const view = render(createElement(ModelImportWizard, props));
  const user = userEvent.setup({ applyAccept: false });
  const choose = (file: File) => user.upload(document.querySelector<HTMLInputElement>('input[type=file]')!, file);
  const rerender = (file: File | null) => view.rerender(createElement(ModelImportWizard, { ...props, fichierInitial: file }));
  return { onImport, onClose, user, choose, rerender };
}

const footer = (name: string) => screen.getAllByRole('button', { name }).find((b) => b.closest('.modal-pied')) as HTMLButtonElement;
const warnings = () => [...document.querySelectorAll('.coq-alerte')].map((n) => n.textContent);
const settle = () => act(async () => undefined);

describe('the model import wizard', () => {
  it('shows the file step and refuses an extension it cannot read', async () => {
    const { choose } = renderWizard();
    expect(screen.getByRole('dialog', { name: 'Import 3D model' })).toBeTruthy();
    expect(screen.getByText('Drop a 3D model')).toBeTruthy();
    expect(screen.getByText('GLB (recommended), glTF, OBJ or PLY')).toBeTruthy();
    expect(screen.getByText("GLB and glTF must be self-contained: external .bin or texture files aren't read.")).toBeTruthy();
    expect(footer('Import').disabled).toBe(true);
    await choose(fileNamed('wreck.fbx'));
    expect(screen.getByRole('alert').textContent).toBe('Unsupported format: "wreck.fbx". Expected .glb, .gltf, .obj or .ply.');
    expect(loads).toHaveLength(0);
    await userEvent.click(footer('Try again'));
    expect(screen.getByText('Drop a 3D model')).toBeTruthy();
  });

  it('loads a dropped file at once and once, however often it renders', async () => {
    const dropped = fileNamed('Manifold.GLB', 2_621_440);
    const { rerender } = renderWizard(dropped);
    await settle();
    rerender(dropped);
    rerender(dropped);
    await settle();
    expect(loads.map((l) => [l.format, l.label, l.bytes.byteLength])).toEqual([['glb', 'Manifold.GLB', 2_621_440]]);
    expect(screen.getByText(/Loading model/)).toBeTruthy();
    await act(async () => loads[0].resolve(box(12.345, 3, 4.5, 1234567)));
    expect(screen.getByText('Manifold.GLB')).toBeTruthy();
    expect(screen.getByText('2.50 MB')).toBeTruthy();
    expect(screen.getByText('1,234,567')).toBeTruthy();
    expect(screen.getByText('12.35 × 4.50 × 3.00 m')).toBeTruthy();
    // Another file dropped later is loaded in its turn.
    rerender(fileNamed('scan.ply'));
    await settle();
    expect(loads.map((l) => l.label)).toEqual(['Manifold.GLB', 'scan.ply']);
  });

  it.each([
    ['600,000 triangles', box(2, 2, 2, 600_000), ['High complexity model (0.6M triangles): it may slow the view down.']],
    [
      'a 25,000-unit box',
      box(25_000, 8_000, 12_000),
      ['The model is unusually large (25000 m across): its units may be millimetres, not metres. Once imported, set "Model units" to mm.'],
    ],
    ['a 0.004-unit box', box(0.004, 0.004, 0.004), ['The model is unusually small (under 0.01 m across): check its units, then set "Model units" once imported.']],
    ['a flat model with a zero side', box(0.004, 0, 0.004), []],
    ['an ordinary model', box(3, 2, 5, 500_000), []],
  ])('warns of %s as it should', async (_name, model, expected) => {
    const { choose } = renderWizard();
    await choose(fileNamed('m.obj'));
    await act(async () => loads[0].resolve(model));
    expect(warnings()).toEqual(expected);
  });

  it('goes back to the file step, imports without letting the dialog close, and offers a second try after a failure', async () => {
    let finish: (e?: Error) => void = () => undefined;
    const onImport = vi.fn(() => new Promise<void>((resolve, reject) => (finish = (e) => (e ? reject(e) : resolve()))));
    const { choose, onClose, user } = renderWizard(null, onImport);
    await choose(fileNamed('rov.glb'));
    await act(async () => loads[0].resolve(box(1, 1, 1)));
    await user.click(footer('Back'));
    expect(screen.getByText('Drop a 3D model')).toBeTruthy();
    await choose(fileNamed('rov.glb'));
    await act(async () => loads[1].resolve(box(1, 1, 1)));
    await user.click(footer('Import'));
    expect(onImport).toHaveBeenCalledTimes(1);
    expect((onImport.mock.calls[0] as unknown[])[0]).toMatchObject({ name: 'rov.glb' });
    expect(screen.getByRole('dialog', { name: 'Importing 3D model' })).toBeTruthy();
    expect(screen.getByText(/Importing model into the project/)).toBeTruthy();
    await user.keyboard('{Escape}');
    expect(onClose).not.toHaveBeenCalled();
    await act(async () => finish(new Error('The disk is full')));
    expect(screen.getByRole('alert').textContent).toBe('The disk is full');
    await user.click(footer('Try again'));
    expect(screen.getByText('Drop a 3D model')).toBeTruthy();
    await user.click(footer('Cancel'));
    expect(onClose).toHaveBeenCalledTimes(1);
  });

  it('shows a loading failure with Close, and lists the sample library, loading a sample from its folder', async () => {
    library.samples = [
      { filename: 'subsea_manifold-b.glb', name: 'Subsea Manifold B', format: 'glb', fileSizeBytes: 3_300_000 },
      { filename: 'tripod.ply', name: 'Tripod', format: 'ply', fileSizeBytes: 400_000 },
    ];
    const { onClose, user } = renderWizard();
    await settle();
    const buttons = [...document.querySelectorAll('.modele-echantillon')].map((b) => b.textContent);
    expect(buttons).toEqual(['Subsea Manifold BGLB · 3 MB', 'TripodPLY · 0 MB']);
    await user.click(screen.getByRole('button', { name: /Tripod/ }));
    await settle();
    expect(library.read).toHaveBeenCalledWith('tripod.ply');
    expect(loads.map((l) => [l.format, l.label, [...l.bytes]])).toEqual([['ply', 'tripod.ply', [9, 9]]]);
    await act(async () => loads[0].reject(new Error('tripod.ply contains no visible geometry.')));
    expect(screen.getByRole('alert').textContent).toBe('tripod.ply contains no visible geometry.');
    await user.click(footer('Close'));
    expect(onClose).toHaveBeenCalledTimes(1);
  });
});
