import { cleanup, fireEvent, render, screen, within } from '@testing-library/react';
import { createElement } from 'react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { MeasurementPanel, type MeasurementPanelProps } from './MeasurementPanel';
import type { Measurement } from './measurementTypes';
import { profileChartPaths } from './ProfileChart';

afterEach(cleanup);

const at = (s: number) => `2026-03-04T10:00:0${s}Z`;
const base = { points: [], layerId: 't', visible: true };
const measurements = [
  { ...base, id: 'd1', type: 'distance', createdAt: at(1), result: { horizontalMeters: 1234, distance3dMeters: 1240.5, depthDifferenceMeters: 12.34, deeperPoint: 'B', bearingDegrees: 45.04 } },
  { ...base, id: 'p1', type: 'path', createdAt: at(2), result: { totalHorizontalMeters: 30, totalDistance3dMeters: 31, segments: [{ horizontalMeters: 10, distance3dMeters: 10 }, { horizontalMeters: 20, distance3dMeters: 21 }] } },
  { ...base, id: 's1', type: 'slope', createdAt: at(3), result: { horizontalMeters: 0, elevationDifferenceMeters: -1, slopeDegrees: 90, gradePercent: null, bearingDegrees: 0 } },
  { ...base, id: 'l1', type: 'localSlope', createdAt: at(4), result: { elevationMeters: -40.25, slopeDegrees: 0.004, aspectDegrees: null, resolutionMeters: 2 } },
  { ...base, id: 'a1', type: 'area', createdAt: at(5), result: { areaSquareMeters: 25_000, perimeterMeters: 640, terrainSurfaceAreaSquareMeters: null } },
  { ...base, id: 'r1', type: 'profile', createdAt: at(6), result: { lengthMeters: 0, startElevationMeters: -10, endElevationMeters: -10, minElevationMeters: -10, maxElevationMeters: -10, maxSlopeDegrees: 0, averageSlopeDegrees: 0, samples: [] } },
  { ...base, id: 'd2', type: 'distance', createdAt: at(7), result: {} },
] as unknown as Measurement[];

function show(props: Partial<MeasurementPanelProps> = {}) {
  const handlers = { onSelectTool: vi.fn(), onGoToMeasurement: vi.fn(), onDeleteMeasurement: vi.fn(), onClearAll: vi.fn(), onClose: vi.fn() };
  const all = { open: true, activeTool: null, measurements, selectedMeasurementId: null, ...handlers, ...props };
  const view = render(createElement(MeasurementPanel, all));
  return { ...handlers, rerender: (p: Partial<MeasurementPanelProps>) => view.rerender(createElement(MeasurementPanel, { ...all, ...p })) };
}
const facts = () => Object.fromEntries(screen.getAllByRole('term').map((dt) => [dt.textContent, dt.nextElementSibling!.textContent]));

describe('MeasurementPanel', () => {
  it('stays mounted while closed', () => {
    const { rerender } = show({ open: false });
    const panel = document.querySelector<HTMLElement>('.mesure-panneau')!;
    expect(panel.hidden).toBe(true);
    rerender({ open: true });
    expect(document.querySelector('.mesure-panneau')).toBe(panel);
    expect(screen.getByRole('region', { name: 'Measure' }).hidden).toBe(false);
  });

  it('invites to pick a tool and turns the active one off on a second click', () => {
    const { onSelectTool, rerender } = show();
    screen.getByText('Pick a tool, then click the terrain.');
    const group = screen.getByRole('radiogroup', { name: 'New measurement' });
    expect(within(group).getAllByRole('radio').map((r) => r.textContent)).toEqual(['Distance', 'Path', 'Area', 'Slope', 'Local slope', 'Profile']);
    fireEvent.click(within(group).getByRole('radio', { name: 'Path' }));
    expect(onSelectTool).toHaveBeenLastCalledWith('path');
    rerender({ activeTool: 'path' });
    screen.getByText('Along several points — double-click to finish');
    fireEvent.click(within(group).getByRole('radio', { name: 'Path' }));
    expect(onSelectTool).toHaveBeenLastCalledWith(null);
    fireEvent.keyDown(within(group).getByRole('radio', { name: 'Path' }), { key: 'ArrowRight' });
    expect(onSelectTool).toHaveBeenLastCalledWith('area');
  });

  it.each<[string, Record<string, string>]>([
    ['d1', { Horizontal: '1.23 km', '3D': '1.24 km', 'Depth difference': '12.3 m (B deeper)', Bearing: '45.0°' }],
    ['p1', { 'Total horizontal': '30 m', 'Total 3D': '31 m', 'A-B': '10 m', 'B-C': '20 m' }],
    ['s1', { 'Horizontal distance': '0 m', 'Elevation difference': '1.0 m', Slope: '90.0°', Gradient: 'vertical', Bearing: '0.0°' }],
    ['l1', { Depth: '40.3 m depth', Slope: '0.0°', Aspect: 'Flat', 'Terrain resolution': '2.0 m' }],
    ['a1', { 'Horizontal area': '2.50 ha', Perimeter: '640 m' }],
    ['r1', { 'Profile length': '0 m', Start: '10.0 m depth', End: '10.0 m depth', Minimum: '10.0 m depth', Maximum: '10.0 m depth', 'Depth range': '0 m', 'Max slope': '0.0°', 'Average slope': '0.0°' }],
    ['d2', { Horizontal: '—', '3D': '—', 'Depth difference': '—', Bearing: '—' }],
  ])('details %s', (id, want) => {
    show({ selectedMeasurementId: id });
    expect(facts()).toEqual(want);
  });

  it('names the selected measurement and acts on it', () => {
    const { onGoToMeasurement, onDeleteMeasurement, onClearAll, onClose } = show({ selectedMeasurementId: 'd2', activeTool: 'distance' });
    expect(screen.getByTitle('Distance 2').textContent).toBe('Distance 2');
    screen.getByText('Straight line between two points');
    expect(screen.queryByText('Pick a tool, then click the terrain.')).toBeNull();
    fireEvent.click(screen.getByRole('button', { name: 'Go to' }));
    fireEvent.click(screen.getByTitle('Delete this measurement'));
    fireEvent.click(screen.getByRole('button', { name: 'Clear all measurements' }));
    fireEvent.click(screen.getByRole('button', { name: 'Close' }));
    expect([onGoToMeasurement.mock.calls, onDeleteMeasurement.mock.calls, onClearAll.mock.calls.length, onClose.mock.calls.length]).toEqual([[['d2']], [['d2']], 1, 1]);
  });

  it('says so for a profile without data and offers no clearing when empty', () => {
    show({ selectedMeasurementId: 'r1' });
    screen.getByText('No terrain data along this line.');
    cleanup();
    show({ measurements: [] });
    expect(screen.queryByRole('button', { name: 'Clear all measurements' })).toBeNull();
  });
});

describe('profileChartPaths', () => {
  it('maps into 240 × 90 with padding 4 and breaks at gaps', () => {
    const samples = [
      { distanceMeters: 0, elevationMeters: -10, localX: 0, localZ: 0 },
      { distanceMeters: 50, elevationMeters: -20, localX: 0, localZ: 0 },
      { distanceMeters: 60, elevationMeters: null, localX: 0, localZ: 0 },
      { distanceMeters: 100, elevationMeters: -15, localX: 0, localZ: 0 },
    ];
    expect(profileChartPaths({ samples, lengthMeters: 100, minElevationMeters: -20, maxElevationMeters: -10 })).toEqual([
      'M4.00 4.00 L120.00 86.00',
      'M236.00 45.00',
    ]);
  });
});
