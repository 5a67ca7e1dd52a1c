import { cleanup, fireEvent, render, screen } from '@testing-library/react';
import { createElement } from 'react';
import { afterEach, describe, expect, it } from 'vitest';
import { DEFAULT_LIGHTING, type LightingSettings } from './lighting';
import { recordingScene } from './testScene';
import { ViewerChrome } from './ViewerChrome';

afterEach(cleanup);

function chrome() {
  const { scene, calls, names } = recordingScene({ getCursorInfo: () => null });
  const lighting = { current: { ...DEFAULT_LIGHTING } };
  const changes: Partial<LightingSettings>[] = [];
  const onEclairage = (changed: Partial<LightingSettings>) => {
    changes.push(changed);
    lighting.current = { ...lighting.current, ...changed };
  };
  render(createElement(ViewerChrome, { scene, eclairage: lighting, onEclairage }));
  return { calls, names, changes };
}

describe('ViewerChrome', () => {
  it('moves the camera and switches the realistic view on the scene', () => {
    const { calls, names } = chrome();
    for (const name of ['Fit terrain in view', 'Top view', 'North up', 'Reset view', 'Realistic view', 'Back to the map view']) {
      fireEvent.click(screen.getByRole('button', { name }));
    }
    expect(names().filter((n) => n !== 'getCursorInfo')).toEqual(['fitAll', 'topView', 'northUpView', 'resetView', 'setAbysse', 'setAbysse']);
    expect(calls.filter((c) => c.name === 'setAbysse').map((c) => c.args)).toEqual([[true], [false]]);
  });

  it('hands the one changed lighting field to the viewer and shows the new value', () => {
    const { changes } = chrome();
    fireEvent.click(screen.getByRole('button', { name: 'Lighting' }));
    fireEvent.change(screen.getByRole('slider', { name: 'Ambient' }), { target: { value: '2.4' } });
    fireEvent.click(screen.getByRole('radio', { name: 'Follows camera' }));
    expect(changes).toEqual([{ ambientIntensity: 2.4 }, { lightMode: 'headlight' }]);
    expect((screen.getByRole('slider', { name: 'Ambient' }) as HTMLInputElement).value).toBe('2.4');
    expect(screen.queryByRole('slider', { name: 'Azimuth' })).toBeNull();
  });
});
