import { cleanup, render, screen } from '@testing-library/react';
import { createElement } from 'react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { ImportProgress } from './ImportProgress';
import { appendProgressStep, progressStepKey, type ProgressStep } from './progressSteps';

afterEach(() => {
  cleanup();
  vi.restoreAllMocks();
});

const feed = (steps: ProgressStep[], name: string, phase: string, now: number) => appendProgressStep(steps, progressStepKey(name, phase), `${name} — ${phase}`, now);

describe('the opening timeline', () => {
  it('shows the project with the waiting caption, the current count and bar, and logs each step that ends', () => {
    const debug = vi.spyOn(console, 'debug').mockImplementation(() => {});
    let steps = feed([], 'north_bay_multibeam_2024.xyz', 'Reading', 1000);
    steps = feed(steps, 'north_bay_multibeam_2024.xyz', 'Chunking + meshing (250 of 1,000)', 1400);
    const view = render(createElement(ImportProgress, { etapes: steps, depuis: 900, attente: 'Opening…', projet: 'Bay survey' }));
    expect(screen.getByRole('heading').textContent).toBe('Bay survey');
    expect(screen.getByText('Opening…')).toBeTruthy();
    expect(screen.getByText('250 of 1,000 tiles')).toBeTruthy();
    expect(screen.getByText('2024.xyz')).toBeTruthy();
    expect((document.querySelector('.ouverture-barre > span') as HTMLElement).style.width).toBe('25%');
    expect(debug).toHaveBeenCalledWith('[opening] north_bay_multibeam_2024.xyz — Reading the file: 400 ms');
    vi.spyOn(Date, 'now').mockReturnValue(2000);
    view.unmount();
    expect(debug).toHaveBeenCalledWith('[opening] north_bay_multibeam_2024.xyz — Building the terrain: 600 ms');
    expect(debug).toHaveBeenLastCalledWith('[opening] Bay survey: 1100 ms in all');
  });

  it('titles itself with the waiting text when the project has no name', () => {
    render(createElement(ImportProgress, { etapes: [], depuis: 0, attente: 'Opening…', projet: '  ' }));
    expect(screen.getByRole('heading').textContent).toBe('Opening…');
    expect(document.querySelector('.ouverture-titre .wizard-spinner')).not.toBeNull();
  });
});
