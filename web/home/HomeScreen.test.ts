import { act, cleanup, configure, fireEvent, render, screen, waitFor, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { createElement } from 'react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import * as data from '../data';
import type { ProjectRow } from '../data';
import { HomeScreen } from './HomeScreen';
import { projectAt, projectRow } from './testProjects';

vi.mock('../data', async (original) => ({
  ...(await original<typeof import('../data')>()),
  listProjects: vi.fn(),
  createProject: vi.fn(),
  duplicateProject: vi.fn(),
  deleteProject: vi.fn(),
  dbUpdateProjectName: vi.fn(),
  projectThumbnailUrl: vi.fn(),
  getDatabase: vi.fn(),
}));

const mocked = vi.mocked(data);

// Whole flows of clicks and keys: on a loaded machine they take seconds, not a fault.
vi.setConfig({ testTimeout: 20_000 });
configure({ asyncUtilTimeout: 5_000 });
const newUser = () => userEvent.setup({ delay: null });

function deferred<T = void>() {
  let resolve!: (value: T) => void;
  let reject!: (error: unknown) => void;
  const promise = new Promise<T>((yes, no) => {
    resolve = yes;
    reject = no;
  });
  return { promise, resolve, reject };
}

// Cards report being in view only when a test says so.
class FakeIntersectionObserver {
  static all: FakeIntersectionObserver[] = [];
  targets = new Set<Element>();
  constructor(private readonly callback: IntersectionObserverCallback) {
    FakeIntersectionObserver.all.push(this);
  }
  observe(target: Element) {
    this.targets.add(target);
  }
  unobserve(target: Element) {
    this.targets.delete(target);
  }
  disconnect() {
    this.targets.clear();
  }
  static show(element: Element) {
    for (const observer of FakeIntersectionObserver.all) {
      if (observer.targets.has(element)) {
        observer.callback([{ target: element, isIntersecting: true } as IntersectionObserverEntry], observer as unknown as IntersectionObserver);
      }
    }
  }
}

const reef = projectAt('reef', 43, 5, 0.1, { name: 'Reef survey', description: 'North wall', updated_at: '2025-03-02T10:00:00.000Z' });
const wreck = projectAt('wreck', 59.8, 5.1, 0.2, { name: 'Wreck', updated_at: '2025-03-01T10:00:00.000Z', thumbnail_path: 'projects/wreck/thumbnail.png' });
const bare = projectRow({ id: 'bare', name: 'Bare', updated_at: '2025-02-01T10:00:00.000Z' });

beforeEach(() => {
  vi.stubGlobal('IntersectionObserver', FakeIntersectionObserver);
  FakeIntersectionObserver.all = [];
  mocked.listProjects.mockResolvedValue([reef, wreck, bare]);
  mocked.projectThumbnailUrl.mockResolvedValue(null);
  mocked.getDatabase.mockResolvedValue({ select: async () => [], execute: async () => ({ rowsAffected: 0 }) } as never);
});

afterEach(() => {
  cleanup();
  vi.unstubAllGlobals();
  vi.clearAllMocks();
});

async function renderHome(props: Partial<Parameters<typeof HomeScreen>[0]> = {}) {
  const onOpenProject = vi.fn();
  const view = render(createElement(HomeScreen, { onOpenProject, ...props }));
  await screen.findByText('Reef survey');
  return { ...view, onOpenProject, user: newUser() };
}

const cardOf = (name: string) => screen.getByText(name, { selector: '.home-carte-nom' }).closest('li')!;

// Cards are watched from an effect, which a loaded machine may run after the list shows.
async function showCard(name: string) {
  await waitFor(() => expect(FakeIntersectionObserver.all.some((o) => o.targets.has(cardOf(name)))).toBe(true));
  act(() => FakeIntersectionObserver.show(cardOf(name)));
}
const bodyOf = (name: string) => within(cardOf(name)).getAllByRole('button')[0];
const chevronOf = (name: string) => screen.getByRole('button', { name: `Actions for ${name}` });

async function chooseFromMenu(user: ReturnType<typeof newUser>, project: string, item: string) {
  await user.click(chevronOf(project));
  await user.click(within(screen.getByRole('menu')).getByRole('menuitem', { name: item }));
}

describe('name dialogs', () => {
  it('creates a project with the trimmed name and description, then opens it', async () => {
    const { user, onOpenProject } = await renderHome();
    const made = projectRow({ id: 'new', name: 'Harbour' });
    const creating = deferred<ProjectRow>();
    mocked.createProject.mockReturnValue(creating.promise);
    await user.click(screen.getByRole('button', { name: 'New project' }));
    const dialog = screen.getByRole('dialog', { name: 'New project' });
    const create = within(dialog).getByRole('button', { name: 'Create' });
    expect(create).toHaveProperty('disabled', true);
    await user.type(within(dialog).getByPlaceholderText('Project name'), '   ');
    expect(create).toHaveProperty('disabled', true);
    await user.type(within(dialog).getByPlaceholderText('Project name'), 'Harbour  ');
    await user.type(within(dialog).getByPlaceholderText('Optional'), '  Quay wall ');
    await user.click(create);
    expect(within(dialog).getByRole('button', { name: 'Creating…' })).toHaveProperty('disabled', true);
    expect(mocked.createProject).toHaveBeenCalledWith('Harbour', 'Quay wall');
    await act(async () => creating.resolve(made));
    expect(onOpenProject).toHaveBeenCalledWith(made);
    expect(screen.queryByRole('dialog')).toBeNull();
  });

  it.each([
    ['New project', null, 'createProject', "Couldn't create the project: disk full"],
    ['Rename project', 'Rename…', 'dbUpdateProjectName', "Couldn't rename the project: disk full"],
  ] as const)('%s keeps its dialog open with the error', async (title, menuItem, call, text) => {
    const { user } = await renderHome();
    mocked[call].mockRejectedValue(new Error('disk full'));
    if (menuItem === null) await user.click(screen.getByRole('button', { name: 'New project' }));
    else await chooseFromMenu(user, 'Reef survey', menuItem);
    const dialog = screen.getByRole('dialog', { name: title });
    const field = within(dialog).getByPlaceholderText('Project name');
    await user.clear(field);
    await user.type(field, 'Kept{Enter}');
    expect(await within(dialog).findByRole('alert')).toHaveProperty('textContent', text);
    expect(screen.getByRole('dialog', { name: title })).toBe(dialog);
    expect((field as HTMLInputElement).value).toBe('Kept');
  });

  it('renames with the trimmed name, closes and reloads the list', async () => {
    const { user } = await renderHome();
    mocked.dbUpdateProjectName.mockResolvedValue();
    await chooseFromMenu(user, 'Reef survey', 'Rename…');
    const field = within(screen.getByRole('dialog', { name: 'Rename project' })).getByPlaceholderText('Project name');
    expect((field as HTMLInputElement).value).toBe('Reef survey');
    mocked.listProjects.mockResolvedValue([{ ...reef, name: 'Reef 2026' }, wreck, bare]);
    await user.clear(field);
    await user.type(field, ' Reef 2026 {Enter}');
    expect(mocked.dbUpdateProjectName).toHaveBeenCalledWith('reef', 'Reef 2026');
    await screen.findByText('Reef 2026');
    expect(screen.queryByRole('dialog')).toBeNull();
  });

  it('offers "<name> copy" for a duplicate and closes at once', async () => {
    const { user } = await renderHome();
    mocked.duplicateProject.mockReturnValue(new Promise(() => {}));
    await chooseFromMenu(user, 'Wreck', 'Duplicate…');
    const field = screen.getByPlaceholderText('Project name') as HTMLInputElement;
    expect(field.value).toBe('Wreck copy');
    await user.click(screen.getByRole('button', { name: 'Duplicate' }));
    expect(screen.queryByRole('dialog')).toBeNull();
    expect(mocked.duplicateProject).toHaveBeenCalledWith('wreck', 'Wreck copy');
    expect(within(cardOf('Wreck')).getByText('Duplicating…')).toBeTruthy();
  });
});

describe('card operations', () => {
  it('ignores a second duplicate or delete while one runs, and an open, then reloads', async () => {
    const { user, onOpenProject } = await renderHome();
    const copying = deferred<ProjectRow>();
    mocked.duplicateProject.mockReturnValue(copying.promise);
    await chooseFromMenu(user, 'Wreck', 'Duplicate…');
    await user.click(screen.getByRole('button', { name: 'Duplicate' }));
    expect(bodyOf('Wreck').getAttribute('aria-busy')).toBe('true');
    for (const item of ['Duplicate…', 'Delete…']) {
      await chooseFromMenu(user, 'Wreck', item);
      expect(screen.queryByRole('dialog')).toBeNull();
    }
    await user.dblClick(bodyOf('Wreck'));
    await chooseFromMenu(user, 'Wreck', 'Open');
    expect(onOpenProject).not.toHaveBeenCalled();
    mocked.listProjects.mockResolvedValue([projectRow({ id: 'copy', name: 'Wreck copy' }), reef, wreck, bare]);
    await act(async () => copying.resolve(projectRow({ id: 'copy' })));
    await screen.findByText('Wreck copy');
    expect(mocked.duplicateProject).toHaveBeenCalledTimes(1);
    expect(mocked.deleteProject).not.toHaveBeenCalled();
    expect(bodyOf('Wreck').getAttribute('aria-busy')).toBeNull();
  });

  it('deleting the selected project clears the selection; a failure stays on the card', async () => {
    const { user } = await renderHome();
    const deleting = deferred();
    mocked.deleteProject.mockReturnValue(deleting.promise);
    await user.click(bodyOf('Reef survey'));
    expect(bodyOf('Reef survey').getAttribute('aria-pressed')).toBe('true');
    await chooseFromMenu(user, 'Reef survey', 'Delete…');
    const confirm = screen.getByRole('dialog', { name: 'Delete “Reef survey”?' });
    expect(confirm.textContent).toContain("The project and everything in it are removed from this machine. This can't be undone.");
    await user.click(within(confirm).getByRole('button', { name: 'Delete' }));
    expect(within(cardOf('Reef survey')).getByText('Deleting…')).toBeTruthy();
    expect(bodyOf('Reef survey').getAttribute('aria-pressed')).toBe('false');
    await act(async () => deleting.reject(new Error('folder is busy')));
    expect(within(cardOf('Reef survey')).getByRole('alert').textContent).toBe("Couldn't delete: folder is busy");
    expect(mocked.listProjects).toHaveBeenCalledTimes(2);
  });

  it('opens on double click and Enter, selects on Space', async () => {
    const { user, onOpenProject } = await renderHome();
    await user.dblClick(bodyOf('Bare'));
    bodyOf('Reef survey').focus();
    await user.keyboard('{Enter}');
    bodyOf('Wreck').focus();
    await user.keyboard(' ');
    expect(onOpenProject.mock.calls.map(([p]) => p.id)).toEqual(['bare', 'reef']);
    expect(bodyOf('Wreck').getAttribute('aria-pressed')).toBe('true');
  });
});

describe('card menu', () => {
  it('moves through its items with the keys and gives the focus back on Escape', async () => {
    const { user } = await renderHome();
    chevronOf('Reef survey').focus();
    await user.keyboard('{Enter}');
    const seen = [document.activeElement?.textContent];
    for (const key of ['{ArrowDown}', '{ArrowDown}', '{ArrowDown}', '{ArrowDown}', '{ArrowUp}', '{Home}', '{End}', '{ArrowUp}']) {
      await user.keyboard(key);
      seen.push(document.activeElement?.textContent);
    }
    expect(seen).toEqual(['Open', 'Rename…', 'Duplicate…', 'Delete…', 'Open', 'Delete…', 'Open', 'Delete…', 'Duplicate…']);
    await user.keyboard('{Escape}');
    expect(screen.queryByRole('menu')).toBeNull();
    expect(document.activeElement).toBe(chevronOf('Reef survey'));
  });

  it.each([
    ['a press outside', () => fireEvent.pointerDown(document.body)],
    ['a scroll', () => fireEvent.scroll(document.querySelector('.home-liste-defile')!)],
    ['a window resize', () => fireEvent(window, new Event('resize'))],
  ])('closes on %s', async (_, act) => {
    const { user } = await renderHome();
    await user.click(chevronOf('Wreck'));
    expect(screen.getByRole('menu', { name: 'Actions for Wreck' })).toBeTruthy();
    act();
    expect(screen.queryByRole('menu')).toBeNull();
  });

  it('opens the chosen project from "Open"', async () => {
    const { user, onOpenProject } = await renderHome();
    await chooseFromMenu(user, 'Wreck', 'Open');
    expect(screen.queryByRole('menu')).toBeNull();
    expect(onOpenProject).toHaveBeenCalledWith(wreck);
  });
});

describe('thumbnails', () => {
  it('are read once in view and revoked when the card changes or goes', async () => {
    const revoke = vi.spyOn(URL, 'revokeObjectURL').mockImplementation(() => {});
    let made = 0;
    mocked.projectThumbnailUrl.mockImplementation(async () => `blob:thumb-${++made}`);
    const { user, unmount } = await renderHome();
    expect(mocked.projectThumbnailUrl).not.toHaveBeenCalled();
    await showCard('Wreck');
    await waitFor(() => expect(cardOf('Wreck').querySelector('img')?.getAttribute('src')).toBe('blob:thumb-1'));

    // A rename rewrites updated_at: the card changed, so its picture is read again.
    mocked.dbUpdateProjectName.mockResolvedValue();
    mocked.listProjects.mockResolvedValue([reef, { ...wreck, name: 'Wreck 2', updated_at: '2025-04-01T00:00:00.000Z' }, bare]);
    await chooseFromMenu(user, 'Wreck', 'Rename…');
    await user.type(screen.getByPlaceholderText('Project name'), ' 2{Enter}');
    await waitFor(() => expect(cardOf('Wreck 2').querySelector('img')?.getAttribute('src')).toBe('blob:thumb-2'));
    expect(revoke.mock.calls).toEqual([['blob:thumb-1']]);
    unmount();
    expect(revoke.mock.calls).toEqual([['blob:thumb-1'], ['blob:thumb-2']]);
    expect(mocked.projectThumbnailUrl).toHaveBeenCalledTimes(2);
  });

  it('revokes a picture that arrives after its card went', async () => {
    const revoke = vi.spyOn(URL, 'revokeObjectURL').mockImplementation(() => {});
    const late = deferred<string | null>();
    mocked.projectThumbnailUrl.mockReturnValue(late.promise);
    const { unmount } = await renderHome();
    await showCard('Wreck');
    await waitFor(() => expect(mocked.projectThumbnailUrl).toHaveBeenCalled());
    unmount();
    await act(async () => late.resolve('blob:late'));
    expect(revoke).toHaveBeenCalledWith('blob:late');
  });
});

describe('list states', () => {
  it('shows a load failure with "Try again", which reloads', async () => {
    const retried = deferred<ProjectRow[]>();
    mocked.listProjects.mockRejectedValueOnce(new Error('database is locked')).mockReturnValueOnce(retried.promise);
    render(createElement(HomeScreen, { onOpenProject: vi.fn() }));
    const alert = await screen.findByRole('alert');
    expect(alert.textContent).toContain("Couldn't load the projects: database is locked");
    await newUser().click(within(alert).getByRole('button', { name: 'Try again' }));
    expect(within(alert).getByRole('button', { name: 'Trying again…' })).toHaveProperty('disabled', true);
    await act(async () => retried.resolve([bare]));
    expect(screen.queryByRole('alert')).toBeNull();
    expect(screen.getByText('Bare')).toBeTruthy();
  });

  it('shows "Loading projects…" first, then the empty state', async () => {
    const listing = deferred<ProjectRow[]>();
    mocked.listProjects.mockReturnValue(listing.promise);
    render(createElement(HomeScreen, { onOpenProject: vi.fn() }));
    expect(screen.getByText('Loading projects…')).toBeTruthy();
    await act(async () => listing.resolve([]));
    expect(screen.getByText('No projects yet')).toBeTruthy();
    expect(screen.getByText('Start with New project above, or draw an area on the globe to begin from GEBCO.')).toBeTruthy();
    expect(screen.queryByLabelText('Coverage across all projects')).toBeNull();
  });

  it('searches, counts, says when nothing matches, and clears with Escape or the button', async () => {
    const { user } = await renderHome();
    const search = screen.getByRole('searchbox');
    expect(screen.getByText('Projects').textContent).toBe('Projects 3');
    await user.type(search, 'north');
    expect(screen.getByText('Matching').textContent).toBe('Matching 1 / 3');
    await user.type(search, ' kelp');
    expect(screen.getByText('No project matches “north kelp”.')).toBeTruthy();
    await user.keyboard('{Escape}');
    expect((search as HTMLInputElement).value).toBe('');
    await user.type(search, 'wreck');
    await user.click(screen.getByRole('button', { name: 'Clear the search' }));
    expect(screen.getAllByRole('listitem')).toHaveLength(3);
  });

  it('shows names and descriptions holding markup as text', async () => {
    const name = '<img src=x onerror="window.hit=1"><b>Bold</b>';
    mocked.listProjects.mockResolvedValue([reef, projectRow({ id: 'm', name })]);
    const { user } = await renderHome();
    expect(screen.getByText(name, { selector: '.home-carte-nom' })).toBeTruthy();
    expect(document.querySelector('.home-carte b, .home-carte img')).toBeNull();
    await chooseFromMenu(user, name, 'Delete…');
    expect(screen.getByRole('dialog').querySelector('b')).toBeNull();
  });
});

describe('coverage banner', () => {
  it('sums the query rows, and shows dashes when the query fails', async () => {
    mocked.getDatabase.mockResolvedValue({
      select: async () => [
        { project_id: 'reef', format: 'xyz', nombre: 2, points: 123_456 },
        { project_id: 'wreck', format: 'gebco', nombre: 1, points: 10 },
      ],
    } as never);
    await renderHome();
    const banner = await screen.findByLabelText('Coverage across all projects');
    await waitFor(() => expect(banner.textContent).toContain('3 terrains'));
    expect(banner.querySelector('.home-bandeau-items')!.textContent).toBe(
      '90 km² surveyed · 247 km² from GEBCO · 3 terrains · 123K soundings · 1 empty project not counted',
    );
    cleanup();
    mocked.getDatabase.mockRejectedValue(new Error('no database'));
    await renderHome();
    const failed = await screen.findByLabelText('Coverage across all projects');
    expect(failed.querySelector('.home-bandeau-items')!.textContent).toBe('— surveyed · — terrains');
  });
});
