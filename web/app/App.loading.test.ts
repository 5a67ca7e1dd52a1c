import { cleanup, fireEvent, render, screen, waitFor } from '@testing-library/react';
import { createElement, useState } from 'react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { ProjectRow } from '../data';
import { App } from './App';
import { giveDisplayedElementsABox, useFakeHost } from '../shell/testing';

// The root component while the viewer's chunk is still on its way: the home screen must not come
// back as it was left, with the list it read before the project was made.

const chunk = vi.hoisted(() => {
  let release: () => void = () => undefined;
  const loaded = new Promise<void>((done) => (release = done));
  return { loaded, release: () => release(), requested: false };
});
const store = vi.hoisted(() => ({ projects: 1, homeMounts: 0 }));

vi.mock('../viewer', async () => {
  chunk.requested = true;
  await chunk.loaded;
  return { ProjectViewer: () => createElement('div', { 'data-testid': 'viewer' }) };
});

vi.mock('../home', () => ({
  HomeScreen({ onOpenProject }: { onOpenProject(p: ProjectRow): void }) {
    // Read once at mount, as the real list is.
    const [listed] = useState(() => {
      store.homeMounts += 1;
      return store.projects;
    });
    return createElement(
      'div',
      null,
      createElement('p', null, `Listed ${listed}`),
      createElement(
        'button',
        {
          onClick: () => {
            store.projects += 1;
            onOpenProject(project);
          },
        },
        'New Lac Bleu',
      ),
    );
  },
}));

useFakeHost();

const project: ProjectRow = {
  id: 'p1', name: 'Lac Bleu', description: '', created_at: '', updated_at: '', center_lat: null, center_lon: null,
  bbox_min_lat: null, bbox_max_lat: null, bbox_min_lon: null, bbox_max_lon: null, thumbnail_path: null, lighting: null,
  frame_origin_lon: null, frame_origin_lat: null,
};

beforeEach(giveDisplayedElementsABox);
afterEach(cleanup);

describe('the viewer\'s code', () => {
  it('is asked for while the home screen shows, before any project opens', async () => {
    render(createElement(App));
    await screen.findByText('Listed 1');
    await waitFor(() => expect(chunk.requested).toBe(true));
    expect(screen.queryByText('Loading...')).toBeNull();
    cleanup();
    store.homeMounts = 0;
  });
});

describe('coming back before the viewer has loaded', () => {
  it('builds the home screen afresh, listing the project just made', async () => {
    render(createElement(App));
    await screen.findByText('Listed 1');
    fireEvent.click(screen.getByRole('button', { name: 'New Lac Bleu' }));
    await screen.findByText('Loading...');
    expect(screen.queryByTestId('viewer')).toBeNull();

    fireEvent.click(screen.getByRole('button', { name: 'Back to projects' }));
    expect(await screen.findByText('Listed 2')).toBeTruthy();
    expect(store.homeMounts).toBe(2);

    // The chunk arriving late opens the next project as usual.
    chunk.release();
    fireEvent.click(screen.getByRole('button', { name: 'New Lac Bleu' }));
    await screen.findByTestId('viewer');
    expect(screen.queryByText(/^Listed/)).toBeNull();
  });
});
