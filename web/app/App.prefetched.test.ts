import { cleanup, fireEvent, render, screen, waitFor } from '@testing-library/react';
import { createElement } from 'react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { ProjectRow } from '../data';
import { App } from './App';
import { giveDisplayedElementsABox, useFakeHost } from '../shell/testing';

// The root component once the home screen's idle time has brought the viewer's code.

const chunk = vi.hoisted(() => ({ evaluated: false }));

vi.mock('../viewer', () => {
  chunk.evaluated = true;
  return { ProjectViewer: () => createElement('div', { 'data-testid': 'viewer' }) };
});

const project: ProjectRow = {
  id: 'p1', name: 'Lac Bleu', description: '', created_at: '', updated_at: '', center_lat: null, center_lon: null,
  bbox_min_lat: null, bbox_max_lat: null, bbox_min_lon: null, bbox_max_lon: null, thumbnail_path: null, lighting: null,
  frame_origin_lon: null, frame_origin_lat: null,
};

vi.mock('../home', () => ({
  HomeScreen: ({ onOpenProject }: { onOpenProject(p: ProjectRow): void }) =>
    createElement('button', { onClick: () => onOpenProject(project) }, 'Open Lac Bleu'),
}));

useFakeHost();
beforeEach(giveDisplayedElementsABox);
afterEach(cleanup);

describe('a press on a project once the viewer\'s code is loaded', () => {
  it('mounts the viewer in the press\'s own render, with no "Loading..." between', async () => {
    render(createElement(App));
    const open = await screen.findByRole('button', { name: 'Open Lac Bleu' });
    await waitFor(() => expect(chunk.evaluated).toBe(true));
    // The prefetch's own settling, a few ticks after the module ran.
    await new Promise((done) => setTimeout(done, 0));

    fireEvent.click(open);
    expect(screen.queryByText('Loading...')).toBeNull();
    expect(screen.getByTestId('viewer')).toBeTruthy();
  });
});
