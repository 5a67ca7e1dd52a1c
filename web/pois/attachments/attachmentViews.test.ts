import { act, cleanup, fireEvent, render, screen, waitFor } from '@testing-library/react';
import { createElement } from 'react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { PoiAttachment } from './poiAttachment';
import { PoiAttachmentTile } from './PoiAttachmentTile';
import { PDF_VIEW_FRAGMENT, PoiAttachmentViewer } from './PoiAttachmentViewer';

// Reads answer when a test says so; sizes, the save dialog and the host's copy are stand-ins.
const fake = vi.hoisted(() => ({
  reads: [] as { path: string; resolve: (b: Uint8Array) => void; reject: (e: Error) => void }[],
  sizes: new Map<string, number>(),
  saveAnswer: null as string | null,
  copies: [] as [string, string][],
  copyError: null as Error | null,
  reveals: [] as string[],
}));
vi.mock('./attachmentStore', async (original) => ({
  ...(await original<typeof import('./attachmentStore')>()),
  readAttachmentBytes: (_projectId: string, a: PoiAttachment) =>
    new Promise<Uint8Array>((resolve, reject) => fake.reads.push({ path: a.projectPath, resolve, reject })),
}));
vi.mock('../../data', async (original) => ({
  ...(await original<typeof import('../../data')>()),
  fileSize: async (path: string) => fake.sizes.get(path) ?? 10,
  bundleCopyFile: async (from: string, to: string) => {
    if (fake.copyError) throw fake.copyError;
    fake.copies.push([from, to]);
  },
}));
vi.mock('../../shell/bridge', async (original) => ({
  ...(await original<typeof import('../../shell/bridge')>()),
  dialog: { save: vi.fn(async () => fake.saveAnswer) },
  path: { appDataDir: async () => '/data', join: async (...parts: string[]) => parts.join('/') },
  revealItemInDir: async (path: string) => {
    fake.reveals.push(path);
    throw new Error('no file manager');
  },
}));

const PROJECT = '11111111-1111-4111-8111-111111111111';
const POI = '22222222-2222-4222-8222-222222222222';
const attachment = (id: string, type: PoiAttachment['type'], name: string, mimeType: string): PoiAttachment => ({
  id, poiId: POI, type, originalFilename: name, mimeType, createdAt: '',
  projectPath: `projects/${PROJECT}/media/poi/${POI}/${id}.bin`,
});
const PHOTO = attachment('33333333-3333-4333-8333-333333333333', 'photo', 'reef.jpg', 'image/jpeg');
const CLIP = attachment('44444444-4444-4444-8444-444444444444', 'video', 'clip', 'video/mp4');
const PDF = attachment('55555555-5555-4555-8555-555555555555', 'document', 'survey.PDF', 'application/pdf');

let made = 0;
const created: string[] = [];
const revoked: string[] = [];
beforeEach(() => {
  Object.assign(fake, { reads: [], sizes: new Map(), saveAnswer: null, copies: [], copyError: null, reveals: [] });
  made = 0;
  created.length = 0;
  revoked.length = 0;
  URL.createObjectURL = vi.fn(() => {
    const url = `blob:test/${++made}`;
    created.push(url);
    return url;
  });
  URL.revokeObjectURL = vi.fn((url: string) => void revoked.push(url));
});
afterEach(cleanup);

const viewer = (a: PoiAttachment, onClose = vi.fn()) => {
  const view = render(createElement(PoiAttachmentViewer, { projectId: PROJECT, attachment: a, onClose }));
  return { onClose, rerender: (b: PoiAttachment) => view.rerender(createElement(PoiAttachmentViewer, { projectId: PROJECT, attachment: b, onClose })) };
};
const answer = async (i: number, bytes = new Uint8Array([1, 2, 3])) => {
  await waitFor(() => expect(fake.reads.length).toBeGreaterThan(i));
  await act(async () => fake.reads[i].resolve(bytes));
};

describe('the attachment viewer', () => {
  it.each([
    ['a photo', PHOTO, 'large', () => document.querySelector('img')?.getAttribute('src'), 'blob:test/1'],
    ['a video', CLIP, 'standard', () => document.querySelector('video')?.getAttribute('src'), 'blob:test/1'],
    ['a PDF', PDF, 'large', () => document.querySelector('iframe')?.getAttribute('src'), `blob:test/1${PDF_VIEW_FRAGMENT}`],
  ])('shows %s loading, then in place, in a %s dialog', async (_, a, size, shown, src) => {
    viewer(a);
    expect(screen.getByRole('dialog', { name: a.originalFilename })).toBeTruthy();
    expect(document.querySelector(`.modal-${size}`)).toBeTruthy();
    expect(screen.getByText('Loading…')).toBeTruthy();
    await answer(0);
    expect(shown()).toBe(src);
    expect(screen.queryByText('Loading…')).toBeNull();
  });

  it('plays a video at once with no download, speed, remote or picture-in-picture controls', async () => {
    viewer(CLIP);
    await answer(0);
    const video = document.querySelector('video')!;
    expect([video.controls, video.autoplay, video.getAttribute('controlslist'), video.hasAttribute('disablepictureinpicture')]).toEqual([
      true, true, 'nodownload noplaybackrate noremoteplayback', true,
    ]);
  });

  it('says why a missing file cannot be shown, and keeps Download', async () => {
    viewer(PHOTO);
    await waitFor(() => expect(fake.reads.length).toBe(1));
    await act(async () => fake.reads[0].reject(new Error('No such file or directory')));
    expect(screen.getByText("Couldn't load this file: No such file or directory")).toBeTruthy();
    expect(screen.getByRole('button', { name: 'Download' })).toBeTruthy();
  });

  it('never reads a file above 1 GiB', async () => {
    fake.sizes.set(CLIP.projectPath, 1024 ** 3 + 1);
    viewer(CLIP);
    expect(await screen.findByText("Couldn't load this file: it is larger than 1 GiB; use Download to open it elsewhere.")).toBeTruthy();
    expect(fake.reads).toEqual([]);
  });

  it('refuses a stored path outside its point’s folder before any read', async () => {
    viewer({ ...PHOTO, projectPath: `projects/${PROJECT}/media/poi/${POI}/../../../secret.db` });
    expect(await screen.findByText(/^Couldn't load this file: This attachment's file lies outside/)).toBeTruthy();
    expect(fake.reads).toEqual([]);
  });

  it('revokes its URL on a change of attachment and on close, and drops a slow first load', async () => {
    const view = viewer(PHOTO);
    await answer(0);
    view.rerender(PDF);
    expect(revoked).toEqual(['blob:test/1']);
    await waitFor(() => expect(fake.reads.length).toBe(2));
    view.rerender(CLIP);
    await answer(1);
    expect(document.querySelector('iframe')).toBeNull();
    await answer(2);
    expect(created).toEqual(['blob:test/1', 'blob:test/2']);
    expect(document.querySelector('video')?.getAttribute('src')).toBe('blob:test/2');
    cleanup();
    expect(revoked).toEqual(['blob:test/1', 'blob:test/2']);
  });

  it.each([
    ['cancelled', null, null, [], null],
    ['written', '/home/crew/out.mp4', null, [[`/data/${CLIP.projectPath}`, '/home/crew/out.mp4']], null],
    ['failing', '/home/crew/out.mp4', new Error('Permission denied'), [], "Couldn't download: Permission denied"],
  ])('downloads: %s', async (_, target, copyError, copies, message) => {
    const { dialog } = await import('../../shell/bridge');
    fake.saveAnswer = target;
    fake.copyError = copyError;
    viewer(CLIP);
    fireEvent.click(screen.getByRole('button', { name: 'Download' }));
    await waitFor(() => expect(dialog.save).toHaveBeenCalled());
    await waitFor(() => expect(screen.getByRole('button', { name: 'Download' }).hasAttribute('disabled')).toBe(false));
    expect(vi.mocked(dialog.save).mock.lastCall![0]).toEqual({ defaultPath: 'clip', filters: [{ name: 'BIN', extensions: ['bin'] }] });
    expect(fake.copies).toEqual(copies);
    expect(fake.reveals).toEqual(copies.length > 0 ? [target] : []);
    expect(screen.queryByText(/^Couldn't download/)?.textContent ?? null).toBe(message);
  });
});

describe('the attachment tile', () => {
  it.each([
    ['a photo', PHOTO, 'img'],
    ['a video', CLIP, 'svg'],
    ['a PDF', PDF, 'svg'],
  ])('shows %s with its name and a way to open or remove it', async (_, a, preview) => {
    const onOpen = vi.fn();
    const onRemove = vi.fn();
    render(createElement(PoiAttachmentTile, { projectId: PROJECT, attachment: a, onOpen, onRemove }));
    if (a.type === 'photo') {
      expect(document.querySelector('.poi-tuile-attente')).toBeTruthy();
      await answer(0);
    }
    expect(document.querySelector(`.poi-tuile-apercu ${preview}`)).toBeTruthy();
    if (a.type !== 'photo') expect(fake.reads).toEqual([]);
    fireEvent.click(screen.getByTitle(`View ${a.originalFilename}`));
    fireEvent.click(screen.getByRole('button', { name: `Remove ${a.originalFilename}` }));
    expect(screen.getByTitle('Remove attachment')).toBeTruthy();
    expect([onOpen.mock.calls[0][0], onRemove.mock.calls[0][0]]).toEqual([a, a]);
  });

  it('shows a photo above 1 GiB by its icon, never reading it', async () => {
    fake.sizes.set(PHOTO.projectPath, 1024 ** 3 + 1);
    render(createElement(PoiAttachmentTile, { projectId: PROJECT, attachment: PHOTO, onOpen: vi.fn(), onRemove: vi.fn() }));
    await waitFor(() => expect(document.querySelector('.poi-tuile-apercu svg')).toBeTruthy());
    expect(fake.reads).toEqual([]);
  });
});
