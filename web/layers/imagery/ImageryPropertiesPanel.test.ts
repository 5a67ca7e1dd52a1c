import { cleanup, fireEvent, render, screen } from '@testing-library/react';
import { createElement } from 'react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { ImageryPropertiesPanel } from './ImageryPropertiesPanel';
import type { ImageryLayer } from './types';

afterEach(cleanup);

const layer: ImageryLayer = {
  id: 'i1', projectId: 'p1', sourceLayerId: 't1', name: 'Reef', originalFilename: 'Reef.tif', kind: 'optical_mosaic',
  projectPath: 'projects/p1/imagery/i1/source.tif', bounds: { west: 0, south: 0, east: 1, north: 1 }, opacity: 0.75, visible: true, createdAt: 'now',
};

function panel(support: { nom: string; onChoisir: () => void } | null) {
  const onOpacityChange = vi.fn();
  const onDelete = vi.fn();
  render(createElement(ImageryPropertiesPanel, { layer, support, onOpacityChange, onDelete }));
  return { onOpacityChange, onDelete };
}

describe('the imagery properties', () => {
  it('moves the opacity in steps of 0.05, names its terrain as a link that opens it, and deletes', () => {
    const onChoisir = vi.fn();
    const { onOpacityChange, onDelete } = panel({ nom: 'seabed', onChoisir });
    const slider = screen.getByRole('slider', { name: 'Opacity' }) as HTMLInputElement;
    expect([slider.min, slider.max, slider.step, slider.value]).toEqual(['0', '1', '0.05', '0.75']);
    fireEvent.change(slider, { target: { value: '0.4' } });
    expect(onOpacityChange).toHaveBeenCalledWith('i1', 0.4);
    fireEvent.click(screen.getByRole('button', { name: 'Data' }));
    const link = screen.getByRole('button', { name: 'seabed' });
    expect(link.getAttribute('title')).toBe('Open seabed');
    fireEvent.click(link);
    expect(onChoisir).toHaveBeenCalledOnce();
    expect(screen.getByText('Optical mosaic')).toBeTruthy();
    fireEvent.click(screen.getByRole('button', { name: 'Delete imagery' }));
    expect(onDelete).toHaveBeenCalledWith('i1');
  });

  it('offers no link once its terrain is gone', () => {
    panel(null);
    fireEvent.click(screen.getByRole('button', { name: 'Data' }));
    expect(screen.queryByTitle(/^Open /)).toBeNull();
    expect(screen.getByText('Draped on')).toBeTruthy();
  });
});
