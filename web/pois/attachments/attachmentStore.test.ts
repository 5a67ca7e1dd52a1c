import { existsSync, mkdirSync, readdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { File as NodeFile } from 'node:buffer';
import { dirname } from 'node:path';
import { afterAll, beforeEach, describe, expect, it, vi } from 'vitest';
import { createProject, poiMediaDir } from '../../data';
import { nodeHost } from '../../data/testing';
import { fs } from '../../shell/bridge';
import { createPoi } from '../store/poiStore';
import {
  ATTACHMENT_SLICE_BYTES,
  countPoiAttachments,
  createPoiAttachment,
  deletePoiAttachment,
  listPoiAttachments,
  listProjectAttachments,
  readAttachmentBytes,
  storeAttachmentBytes,
  storeAttachmentFile,
} from './attachmentStore';
import { attachmentTypeOfMime } from './poiAttachment';

vi.mock('../../shell/bridge', async () => (await import('../../data/testing')).bridgeOnNode());
afterAll(() => nodeHost.reset());
beforeEach(() => vi.restoreAllMocks());

// jsdom's Blob cannot be read in slices; Node's File is the one the page's engine behaves like.
const File = NodeFile as unknown as typeof globalThis.File;
const UUID = '[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}';

async function pointIn(name: string) {
  const project = await createProject(name, '');
  const poi = await createPoi({ projectId: project.id, latitude: 0, longitude: 0, elevation: -1 });
  return { projectId: project.id, poiId: poi.id };
}

describe('media types', () => {
  it.each([
    ['image/jpeg', 'photo'], ['image/png', 'photo'], ['image/webp', 'photo'],
    ['video/mp4', 'video'], ['video/quicktime', 'video'], ['video/webm', 'video'],
    ['application/pdf', 'document'], ['image/gif', null], ['', null], ['toString', null],
  ])('%j is %j', (mime, type) => expect(attachmentTypeOfMime(mime)).toBe(type));
});

describe('storing files', () => {
  it.each([
    ['photo.JPEG', 'image/jpeg', 'jpeg'],
    ['scan', 'image/png', 'bin'],
    ['../../evil.sh.PdF', 'application/pdf', 'pdf'],
    ['clip.mp4 ', 'video/mp4', 'bin'],
  ])('%j lands under a new UUID with the extension %s', async (name, type, extension) => {
    const { projectId, poiId } = await pointIn(`Store ${name}`);
    const bytes = Uint8Array.from([1, 2, 3, 250]);
    const stored = await storeAttachmentFile(projectId, poiId, new File([bytes], name, { type }));
    expect(stored.storedFilename).toMatch(new RegExp(`^${UUID}\\.${extension}$`));
    expect(stored.projectPath).toBe(`${poiMediaDir(projectId, poiId)}/${stored.storedFilename}`);
    expect(new Uint8Array(readFileSync(nodeHost.appDataPath(stored.projectPath)))).toEqual(bytes);
  });

  it.each([
    ['image/gif', 'Unsupported media type: image/gif.'],
    ['', 'Unsupported media type: unknown.'],
  ])('refuses %j before anything is written', async (type, text) => {
    const { projectId, poiId } = await pointIn(`Refuse ${type}`);
    await expect(storeAttachmentFile(projectId, poiId, new File([Uint8Array.of(1)], 'a.gif', { type }))).rejects.toThrow(text);
    expect(existsSync(nodeHost.appDataPath(poiMediaDir(projectId, poiId)))).toBe(false);
  });

  it('copies a large file in slices, appending after the first', async () => {
    const { projectId, poiId } = await pointIn('Slices');
    const size = 2 * ATTACHMENT_SLICE_BYTES + 5;
    const bytes = new Uint8Array(size).map((_, i) => (i * 31) % 251);
    const writes = vi.spyOn(fs, 'writeFile');
    const stored = await storeAttachmentFile(projectId, poiId, new File([bytes], 'dive.mp4', { type: 'video/mp4' }));
    expect(writes.mock.calls.map(([, data, options]) => [(data as Uint8Array).length, (options as { append?: boolean }).append])).toEqual([
      [ATTACHMENT_SLICE_BYTES, false], [ATTACHMENT_SLICE_BYTES, true], [5, true],
    ]);
    expect(Buffer.compare(readFileSync(nodeHost.appDataPath(stored.projectPath)), Buffer.from(bytes))).toBe(0);
  });

  it('removes the partial file when a slice fails', async () => {
    const { projectId, poiId } = await pointIn('Failed slice');
    const real = fs.writeFile;
    vi.spyOn(fs, 'writeFile').mockImplementation(async (path, data, options) => {
      if ((options as { append?: boolean }).append) throw 'No space left on device (os error 28)';
      return real(path, data, options);
    });
    const file = new File([new Uint8Array(ATTACHMENT_SLICE_BYTES + 1)], 'big.webm', { type: 'video/webm' });
    await expect(storeAttachmentFile(projectId, poiId, file)).rejects.toBe('No space left on device (os error 28)');
    expect(readdirSync(nodeHost.appDataPath(poiMediaDir(projectId, poiId)))).toEqual([]);
  });
});

describe('attachment rows and their files', () => {
  it('records, lists, counts, reads and deletes attachments', async () => {
    const { projectId, poiId } = await pointIn('Rows');
    const other = await createPoi({ projectId, latitude: 0, longitude: 0, elevation: -1 });
    const stored = await storeAttachmentBytes(projectId, poiId, Uint8Array.of(9, 8, 7), 'jpg');
    const photo = await createPoiAttachment({ poiId, type: 'photo', originalFilename: 'POI 001.jpg', projectPath: stored.projectPath, mimeType: 'image/jpeg' });
    await createPoiAttachment({ poiId: other.id, type: 'document', originalFilename: 'r.pdf', projectPath: 'x', mimeType: 'application/pdf' });
    expect(photo).toMatchObject({ poiId, type: 'photo', originalFilename: 'POI 001.jpg', mimeType: 'image/jpeg' });
    expect((await listPoiAttachments(poiId)).map((a) => a.id)).toEqual([photo.id]);
    expect([...(await listProjectAttachments(projectId)).keys()].sort()).toEqual([poiId, other.id].sort());
    expect(await countPoiAttachments([poiId, other.id, 'none'])).toBe(2);
    expect(await readAttachmentBytes(projectId, photo)).toEqual(Uint8Array.of(9, 8, 7));
    await deletePoiAttachment(projectId, photo);
    expect(existsSync(nodeHost.appDataPath(stored.projectPath))).toBe(false);
    expect(await listPoiAttachments(poiId)).toEqual([]);
  });

  it('deletes the row of an attachment whose file is already gone', async () => {
    const { projectId, poiId } = await pointIn('Missing file');
    const stored = await storeAttachmentBytes(projectId, poiId, Uint8Array.of(1), 'jpg');
    const photo = await createPoiAttachment({ poiId, type: 'photo', originalFilename: 'a.jpg', projectPath: stored.projectPath, mimeType: 'image/jpeg' });
    rmSync(nodeHost.appDataPath(stored.projectPath));
    await deletePoiAttachment(projectId, photo);
    expect(await listPoiAttachments(poiId)).toEqual([]);
  });

  it('counts 500 ids a query', async () => {
    const start = nodeHost.database().statements.length;
    await countPoiAttachments(Array.from({ length: 1001 }, (_, i) => `id${i}`));
    expect(nodeHost.database().statements.slice(start).map((s) => s.values.length)).toEqual([500, 500, 1]);
  });

  it.each([
    ['another point of the project', (p: string, _q: string, o: string) => `projects/${p}/media/poi/${o}/victim.jpg`],
    ['a file of another project', (_p: string, q: string) => `projects/other-project/media/poi/${q}/victim.jpg`],
    ['a climb out', (p: string, q: string) => `projects/${p}/media/poi/${q}/../../../../victim.jpg`],
    ['a nested path', (p: string, q: string) => `projects/${p}/media/poi/${q}/sub/victim.jpg`],
  ])('refuses a stored path naming %s, and deleting leaves that file', async (_, pathOf) => {
    const { projectId, poiId } = await pointIn(`Outside ${_}`);
    const other = await createPoi({ projectId, latitude: 0, longitude: 0, elevation: -1 });
    const projectPath = pathOf(projectId, poiId, other.id);
    const onDisk = nodeHost.appDataPath(projectPath);
    mkdirSync(dirname(onDisk), { recursive: true });
    writeFileSync(onDisk, 'keep me');
    const row = await createPoiAttachment({ poiId, type: 'photo', originalFilename: 'v.jpg', projectPath, mimeType: 'image/jpeg' });
    await expect(readAttachmentBytes(projectId, row)).rejects.toThrow("This attachment's file lies outside its point's folder.");
    await deletePoiAttachment(projectId, row);
    expect(await listPoiAttachments(poiId)).toEqual([]);
    expect(readFileSync(onDisk, 'utf8')).toBe('keep me');
  });
});
