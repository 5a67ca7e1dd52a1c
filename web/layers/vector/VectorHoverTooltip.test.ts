import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import { createElement } from 'react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { VectorHoverTooltip } from './VectorHoverTooltip';
import { VectorPropertiesPanel } from './VectorPropertiesPanel';
import type { VectorLayer } from './types';

afterEach(() => {
  cleanup();
  vi.useRealTimers();
});

const layer: VectorLayer = {
  id: 'v1', projectId: 'p', sourceLayerId: 't1', name: 'Cables', originalFilename: 'Cables.shp', geometryType: 'polyline',
  projectPath: 'projects/p/vector/v1/source.shp', sourceCrs: 'PROJCS["WGS_1984_UTM_Zone_31N",GEOGCS["GCS_WGS_1984"]]',
  bounds: { west: 3.123456, south: 43.1, east: 3.2, north: 43.25 },
  features: [
    { geometry: { type: 'LineString', coordinates: [] }, properties: { name: '<img src=x onerror=alert(1)>', length: 12345.5, buried: true, laid: null } },
    { geometry: { type: 'LineString', coordinates: [] }, properties: {} },
  ],
  color: '#e8b83c', opacity: 0.8, visible: true, createdAt: '2026-03-05T10:00:00.000Z',
};

describe('the hover box', () => {
  it("polls the scene's hovered feature and shows its attributes as text beside the pointer, or nothing", () => {
    vi.useFakeTimers();
    let hovered: { layerId: string; featureIndex: number } | null = null;
    const sceneManager = { getVectorHoverInfo: () => hovered };
    const { rerender } = render(createElement(VectorHoverTooltip, { sceneManager, layers: [layer] }));
    const tick = () => act(() => vi.advanceTimersByTime(100));
    const box = () => document.querySelector('.vector-infobulle');

    hovered = { layerId: 'v1', featureIndex: 0 };
    tick();
    expect(box()).toBeNull(); // no pointer position yet
    act(() => void fireEvent.pointerMove(window, { clientX: 40, clientY: 50 }));
    tick();
    expect([...box()!.querySelectorAll('dt, dd')].map((e) => e.textContent)).toEqual([
      'name', '<img src=x onerror=alert(1)>', 'length', '12,345.5', 'buried', 'true', 'laid', 'null',
    ]);
    expect(box()!.querySelector('img')).toBeNull();
    expect(screen.getByText('Cables')).toBeTruthy();

    hovered = { layerId: 'v1', featureIndex: 1 };
    tick();
    expect(screen.getByText('No attributes')).toBeTruthy();
    for (const gone of [{ layerId: 'v1', featureIndex: 7 }, { layerId: 'other', featureIndex: 0 }, null]) {
      hovered = gone;
      tick();
      expect(box()).toBeNull();
    }
    hovered = { layerId: 'v1', featureIndex: 0 };
    rerender(createElement(VectorHoverTooltip, { sceneManager, layers: [] }));
    tick();
    expect(box()).toBeNull();
  });
});

describe('the shapefile properties', () => {
  it('shows its data and hands colour, opacity and deletion to the window', () => {
    const onColorChange = vi.fn();
    const onDelete = vi.fn();
    const onChoisir = vi.fn();
    render(createElement(VectorPropertiesPanel, { layer, support: { nom: 'Reef', onChoisir }, onOpacityChange: vi.fn(), onColorChange, onDelete }));
    const facts = [...document.querySelectorAll('dt')].map((dt) => [dt.textContent, dt.nextElementSibling?.textContent]);
    expect(facts).toEqual([
      ['Draped on', 'Reef'],
      ['File', 'Cables.shp'],
      ['Type', 'Lines'],
      ['CRS', 'WGS 1984 UTM Zone 31N'],
      ['Longitude', '3.12346 – 3.20000'],
      ['Latitude', '43.10000 – 43.25000'],
      ['Imported', 'Mar 5, 2026'],
    ]);
    expect(screen.getByTitle('Open Reef')).toBeTruthy();
    fireEvent.input(screen.getByLabelText('Colour'), { target: { value: '#3c8be8' } });
    expect(onColorChange).toHaveBeenCalledWith('v1', '#3c8be8');
    fireEvent.click(screen.getByRole('button', { name: /Delete shapefile/ }));
    expect(onDelete).toHaveBeenCalledWith('v1');
  });
});
