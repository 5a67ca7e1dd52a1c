import { cleanup, fireEvent, render, screen } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { createElement } from 'react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { DEFAULT_LIGHTING, type LightingSettings } from '../lighting';
import { LightingControls } from './LightingControls';

afterEach(cleanup);

const controls = (over: Partial<LightingSettings> = {}) => {
  const onChange = vi.fn();
  const view = render(createElement(LightingControls, { lighting: { ...DEFAULT_LIGHTING, ...over }, onChange }));
  return { onChange, view };
};
const slider = (name: string) => screen.getByRole('slider', { name }) as HTMLInputElement;
const range = (name: string) => [slider(name).min, slider(name).max, slider(name).step];

describe('LightingControls', () => {
  it('gives each slider its range and step', () => {
    controls({ lightMode: 'fixed' });
    expect(range('Ambient')).toEqual(['0', '6', '0.1']);
    expect(range('Intensity')).toEqual(['0', '8', '0.1']);
    expect(range('Azimuth')).toEqual(['0', '360', '1']);
    expect(range('Elevation')).toEqual(['5', '90', '1']);
  });

  it('swaps the fixed sun settings for the headlight intensity', () => {
    const { view } = controls({ lightMode: 'fixed', fixedLightIntensity: 3, headlightIntensity: 7 });
    expect(slider('Intensity').value).toBe('3');
    expect(screen.queryByRole('slider', { name: 'Azimuth' })).not.toBeNull();
    view.rerender(createElement(LightingControls, { lighting: { ...DEFAULT_LIGHTING, lightMode: 'headlight', headlightIntensity: 7 }, onChange: () => {} }));
    expect(slider('Intensity').value).toBe('7');
    expect(screen.queryByRole('slider', { name: 'Azimuth' })).toBeNull();
    expect(screen.queryByRole('slider', { name: 'Elevation' })).toBeNull();
  });

  it('speaks and shows the angles in whole degrees and fills by value', () => {
    controls({ lightMode: 'fixed', fixedAzimuth: 314.6, fixedElevation: 38 });
    expect(slider('Azimuth').getAttribute('aria-valuetext')).toBe('315 degrees');
    expect(slider('Azimuth').closest('label')?.textContent).toContain('315°');
    expect(slider('Elevation').style.getPropertyValue('--part')).toBe(`${Math.round(((38 - 5) / 85) * 10000) / 100}%`);
  });

  it.each([
    ['fixed', 'Ambient', '2.5', { ambientIntensity: 2.5 }],
    ['fixed', 'Intensity', '4', { fixedLightIntensity: 4 }],
    ['headlight', 'Intensity', '4', { headlightIntensity: 4 }],
    ['fixed', 'Azimuth', '90', { fixedAzimuth: 90 }],
    ['fixed', 'Elevation', '60', { fixedElevation: 60 }],
  ] as const)('in %s mode %s reports only its field', (lightMode, name, value, changed) => {
    const { onChange } = controls({ lightMode });
    fireEvent.change(slider(name), { target: { value } });
    expect(onChange.mock.calls).toEqual([[changed]]);
  });

  it('reports the light mode alone, and not when it is chosen again', async () => {
    const { onChange } = controls({ lightMode: 'fixed' });
    const user = userEvent.setup();
    await user.click(screen.getByRole('radio', { name: 'Fixed sun' }));
    await user.click(screen.getByRole('radio', { name: 'Follows camera' }));
    expect(onChange.mock.calls).toEqual([[{ lightMode: 'headlight' }]]);
  });
});
