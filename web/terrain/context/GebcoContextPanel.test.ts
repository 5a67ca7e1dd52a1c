import { cleanup, render, screen, waitFor } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { createElement } from 'react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { gebcoGridOf, surveyGrid, tileSurvey } from '../fixture/contextSurvey';
import type { ContextServices } from './contextController';
import type { GebcoContextScene } from './contextTypes';
import { GebcoContextPanel, type GebcoContextPanelProps } from './GebcoContextPanel';

afterEach(cleanup);

const survey = tileSurvey(surveyGrid({ lonMin: 5, latMin: 43, width: 101, height: 81, step: 0.0001, elevation: () => -200 }));
const cached = { grid: gebcoGridOf(4.8, 42.8, 100, 100, 0.004, () => -300), marginKm: 20 };

function panel(overrides: Partial<GebcoContextPanelProps> = {}) {
  const meshes = vi.fn();
  const scene: GebcoContextScene = {
    setGebcoReferenceLayer: () => {},
    setGebcoContextMesh: meshes,
    setGebcoColorMode: () => {},
    setGebcoOpacity: () => {},
    setGebcoContextVisible: () => {},
  };
  const services: ContextServices = {
    fetchGrid: vi.fn(async () => cached.grid),
    loadCache: async () => cached,
    saveCache: async () => {},
    deleteCache: async () => {},
    paintedFrame: async () => {},
  };
  const props: GebcoContextPanelProps = {
    open: true,
    sceneManager: scene,
    projectId: 'p1',
    primaryLayerId: 'survey',
    primaryMetadata: { lonRange: survey.lonRange, latRange: survey.latRange },
    primaryMesh: survey.mesh,
    projector: survey.projector,
    onClose: () => {},
    services,
    ...overrides,
  };
  const view = render(createElement(GebcoContextPanel, props));
  return { view, props, meshes, services, rerender: (p: Partial<GebcoContextPanelProps>) => view.rerender(createElement(GebcoContextPanel, { ...props, ...p })) };
}

const status = () => screen.getByRole('status').textContent;

describe('the surrounding-seabed panel', () => {
  it('loads the cache on open, keeps its state while closed, and offers Apply for a typed margin', async () => {
    const user = userEvent.setup();
    const p = panel();
    await waitFor(() => expect(status()).toContain('Loaded · cached'));
    await user.tripleClick(screen.getByLabelText('Margin in kilometres'));
    await user.keyboard('35');
    expect(screen.getByRole('button', { name: 'Apply' })).toBeTruthy();
    expect(p.services.fetchGrid).not.toHaveBeenCalled();
    p.rerender({ open: false });
    expect(screen.getByLabelText('Surrounding seabed', { selector: 'section' }).hidden).toBe(true);
    p.rerender({ open: true });
    expect(screen.getByRole('button', { name: 'Apply' })).toBeTruthy();
    expect(screen.getByText('Latitude').nextSibling?.textContent).toBe('42.80° to 43.20°');
  });

  it('rebuilds on an edge blend committed with Enter, not while typing, and Escape drops the text', async () => {
    const user = userEvent.setup();
    const p = panel();
    await waitFor(() => expect(p.meshes).toHaveBeenCalledTimes(1));
    const field = screen.getByLabelText('Edge blend in kilometres') as HTMLInputElement;
    await user.tripleClick(field);
    await user.keyboard('7');
    expect(p.meshes).toHaveBeenCalledTimes(1);
    await user.keyboard('{Escape}');
    expect(field.value).toBe('2');
    await user.tripleClick(field);
    await user.keyboard('7{Enter}');
    await waitFor(() => expect(p.meshes).toHaveBeenCalledTimes(2));
  });

  it('shows the hint instead of the edge blend with "Hide under survey" off, and the help on request', async () => {
    const user = userEvent.setup();
    panel();
    await user.click(screen.getByRole('button', { name: 'About edge blend' }));
    expect(screen.getByText(/remove-restore method/)).toBeTruthy();
    await user.click(screen.getByRole('switch', { name: 'Hide under survey' }));
    expect(screen.getByText('GEBCO also shows under the survey, to compare the two.')).toBeTruthy();
    expect(screen.queryByLabelText('Edge blend in kilometres')).toBeNull();
  });

  it('asks for a terrain first without one', () => {
    panel({ primaryLayerId: null });
    expect(screen.getByText('Import a terrain first. The surrounding seabed is fetched around it.')).toBeTruthy();
  });
});
