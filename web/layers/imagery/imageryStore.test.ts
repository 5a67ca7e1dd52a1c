// @vitest-environment node
import { existsSync, readFileSync, writeFileSync, mkdirSync } from 'node:fs';
import { dirname } from 'node:path';
import { afterAll, describe, expect, it, vi } from 'vitest';
import { createProject, newId } from '../../data';
import { nodeHost } from '../../data/testing';
import {
  deleteImageryFiles,
  readImagerySource,
  readImageryPreview,
  storeImagerySource,
  storeImageryPreview,
  STORED_PATH_OUTSIDE,
} from './imageryFiles';
import {
  createImageryLayer,
  deleteImageryLayer,
  listImageryLayers,
  renameImageryLayer,
  saveImageryOpacity,
  setImageryLayerVisibility,
} from './imageryService';
import { decodeImageryPreview, encodeImageryPreview, initImageryCodecs } from './imageryPreview';

vi.mock('../../shell/bridge', async () => (await import('../../data/testing')).bridgeOnNode());
afterAll(() => nodeHost.reset());

const TIFF = new Uint8Array([0x49, 0x49, 42, 0, 8, 0, 0, 0, 1, 2, 3]);
const bounds = { west: 5, south: 43, east: 5.1, north: 43.1 };

async function newLayer(projectId: string, name: string) {
  const id = newId();
  const { projectPath } = await storeImagerySource(projectId, id, TIFF);
  return createImageryLayer({
    id, projectId, sourceLayerId: 'terrain-1', name, originalFilename: `${name}.tif`, kind: 'raster', projectPath, bounds,
  });
}

describe('imagery files and rows', () => {
  it('stores the source as imported, reads the preview only when it exists, and deletes row then folder', async () => {
    const project = await createProject('Imagery', '');
    const first = await newLayer(project.id, 'first');
    await new Promise((r) => setTimeout(r, 3));
    const second = await newLayer(project.id, 'second');
    expect(first.projectPath).toBe(`projects/${project.id}/imagery/${first.id}/source.tif`);
    expect(new Uint8Array(readFileSync(nodeHost.appDataPath(first.projectPath)))).toEqual(TIFF);
    expect(await readImagerySource(first.projectPath, project.id)).toEqual(TIFF);
    expect(first).toMatchObject({ opacity: 1, visible: true, bounds, sourceLayerId: 'terrain-1', kind: 'raster' });

    expect(await readImageryPreview(project.id, first.id)).toBeNull();
    await storeImageryPreview(project.id, first.id, new Uint8Array([7, 8]));
    expect(await readImageryPreview(project.id, first.id)).toEqual(new Uint8Array([7, 8]));

    await setImageryLayerVisibility(first.id, false);
    await saveImageryOpacity(first.id, 1.7);
    await saveImageryOpacity(second.id, -0.2);
    await renameImageryLayer(second.id, 'renamed');
    const listed = await listImageryLayers(project.id);
    expect(listed.map((l) => [l.name, l.visible, l.opacity])).toEqual([
      ['first', false, 1],
      ['renamed', true, 0],
    ]);

    await deleteImageryLayer(project.id, first.id);
    expect((await listImageryLayers(project.id)).map((l) => l.id)).toEqual([second.id]);
    expect(existsSync(nodeHost.appDataPath(`projects/${project.id}/imagery/${first.id}`))).toBe(false);
    // a folder already gone is no error
    await deleteImageryFiles(project.id, first.id);
  });

  it.each([
    ['the row\'s own folder', (p: string) => `projects/${p}/imagery/L/source.tif`, true],
    ['a ".." segment', (p: string) => `projects/${p}/imagery/../../other/imagery/L/source.tif`, false],
    ['a "." segment', (p: string) => `projects/${p}/./imagery/L/source.tif`, false],
    ['an empty segment', (p: string) => `projects/${p}/imagery//source.tif`, false],
    ['an absolute path', () => '/etc/passwd', false],
    ['an absolute path into the project', (p: string) => `/projects/${p}/imagery/L/source.tif`, false],
    ['a backslash', (p: string) => `projects/${p}/imagery\\..\\..\\x/source.tif`, false],
    ["another project's folder", () => 'projects/someone-else/imagery/L/source.tif', false],
    ['the project folder itself', (p: string) => `projects/${p}`, false],
  ])('reads a stored path with %s only inside its project', async (_, pathOf, allowed) => {
    const projectId = 'p-confined';
    const path = pathOf(projectId);
    if (allowed) {
      mkdirSync(dirname(nodeHost.appDataPath(path)), { recursive: true });
      writeFileSync(nodeHost.appDataPath(path), TIFF);
      expect(await readImagerySource(path, projectId)).toEqual(TIFF);
    } else {
      await expect(readImagerySource(path, projectId)).rejects.toThrow(STORED_PATH_OUTSIDE);
    }
  });
});

describe('imagery preview', () => {
  it('round-trips transparent pixels with their colour, byte for byte', async () => {
    const wasm = (dir: string, file: string) =>
      new WebAssembly.Module(readFileSync(new URL(`../../../node_modules/@jsquash/webp/codec/${dir}/${file}`, import.meta.url)));
    initImageryCodecs({ encoder: wasm('enc', 'webp_enc_simd.wasm'), decoder: wasm('dec', 'webp_dec.wasm') });
    const width = 7;
    const height = 5;
    const rgba = new Uint8Array(width * height * 4);
    for (let i = 0; i < rgba.length; i++) rgba[i] = (i * 37 + 11) % 256;
    for (let p = 0; p < width * height; p += 3) rgba[p * 4 + 3] = 0;
    const webp = await encodeImageryPreview({ width, height, rgba });
    expect(String.fromCharCode(...webp.subarray(8, 12))).toBe('WEBP');
    const back = await decodeImageryPreview(webp);
    expect([back.width, back.height]).toEqual([width, height]);
    expect(Buffer.from(back.rgba).equals(Buffer.from(rgba))).toBe(true);
  });
});
