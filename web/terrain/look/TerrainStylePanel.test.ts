import { cleanup, fireEvent, render, screen, within } from '@testing-library/react';
import { createElement } from 'react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import type { HeightGrid, ImportMetadata, TerrainMeta } from '../terrainTypes';
import { tileElevationGrid } from '../tiler/tileElevationGrid';
import { autoColorRange } from './colourRange';
import { defaultTerrainStyle, type TerrainStyle } from './terrainStyle';
import { TerrainStylePanel, type TerrainStyleLayer } from './TerrainStylePanel';

afterEach(cleanup);

// 40 × 25 nodes from −4200 m to about −800 m
const nodes = Float32Array.from({ length: 1000 }, (_, i) => -4200 + i * 3.4034);
const heightGrid: HeightGrid = {
  width: 40, height: 25, elevations: nodes, geodeticElevations: nodes,
  originX: 0, originZ: 0, stepColX: 25, stepColZ: 0, stepRowX: 0, stepRowZ: -25,
};
const mesh = { heightGrid, elevationRange: { min: -4200, max: -800 }, resolutionMeters: 25, gridWidth: 40, gridHeight: 25 };
const metadata = {
  sourceFileName: 'canyon.GRD', pointCount: 1000, skippedRows: 0, lonRange: { min: 4.5, max: 4.6 }, latRange: { min: 42.1, max: 42.2 },
  elevationRange: mesh.elevationRange, center: { lon: 4.55, lat: 42.15 }, gridWidth: 40, gridHeight: 25, resolutionLonDeg: 0.0025,
  resolutionLatDeg: 0.004, approxWidthMeters: 1000, approxHeightMeters: 625, missingCells: 200, sourceCrs: 'EPSG:32631',
} satisfies ImportMetadata;

function open(style: Partial<TerrainStyle> = {}, extra: Partial<TerrainStyleLayer> = {}) {
  const onStyleChange = vi.fn();
  const layer: TerrainStyleLayer = { id: 't1', mesh, metadata, format: 'netcdf', importedAt: '2026-03-04T09:30:00Z', style: { ...defaultTerrainStyle(mesh), ...style }, ...extra };
  render(createElement(TerrainStylePanel, { layer, onStyleChange }));
  return { onStyleChange, layer };
}
const radio = (group: string, name: string) => within(screen.getByRole('radiogroup', { name: group })).getByRole('radio', { name });
const section = (name: string) => {
  const head = screen.getByRole('button', { name });
  if (head.getAttribute('aria-expanded') === 'false') fireEvent.click(head);
  return within(head.closest('section')!);
};

describe('TerrainStylePanel', () => {
  it('shows an empty state without a terrain', () => {
    render(createElement(TerrainStylePanel, { layer: null, onStyleChange: vi.fn() }));
    screen.getByText('No terrain selected');
    screen.getByText('Pick a terrain in the site list on the left to adjust how it looks.');
  });

  it('speaks in depths for a terrain wholly below sea level', () => {
    const { onStyleChange, layer } = open();
    expect(screen.getByText(/^Terrain · 25 m cells · 800 – 4200 m/)).toBeTruthy();
    expect(screen.getByRole('alert').textContent).toBe(' · 20 % of cells empty');
    expect(radio('Colour by', 'Depth').getAttribute('aria-checked')).toBe('true');
    const low = screen.getByRole('slider', { name: 'Colour range, from' }) as HTMLInputElement;
    const high = screen.getByRole('slider', { name: 'Colour range, to' }) as HTMLInputElement;
    expect([low.min, low.max]).toEqual(['0', '4200']);
    expect(Number(low.value)).toBeCloseTo(-layer.style.rangeMax, 6);
    expect(Number(high.value)).toBeCloseTo(-layer.style.rangeMin, 6);
    fireEvent.change(low, { target: { value: '1000' } });
    expect(onStyleChange).toHaveBeenLastCalledWith('t1', { rangeMax: -1000 });
    fireEvent.change(high, { target: { value: '3000' } });
    expect(onStyleChange).toHaveBeenLastCalledWith('t1', { rangeMin: -3000 });
    expect(screen.queryByRole('button', { name: 'Reset to automatic range' })).toBeNull();
  });

  it('offers the automatic range back once the range moved', () => {
    const { onStyleChange } = open({ rangeMin: -3000, rangeMax: -1000 });
    screen.getByText('1000 – 3000 m');
    fireEvent.click(screen.getByRole('button', { name: 'Reset to automatic range' }));
    const auto = autoColorRange(heightGrid, -4200, -800);
    expect(onStyleChange).toHaveBeenCalledWith('t1', { rangeMin: auto.min, rangeMax: auto.max });
  });

  it('keeps the thumbs apart by one step in elevations', () => {
    const land = { ...mesh, elevationRange: { min: 0, max: 200 } };
    const { onStyleChange } = open({ rangeMin: 50, rangeMax: 150 }, { mesh: land, metadata: null });
    screen.getByText('Elevation');
    fireEvent.change(screen.getByRole('slider', { name: 'Colour range, from' }), { target: { value: '180' } });
    expect(onStyleChange).toHaveBeenLastCalledWith('t1', { rangeMin: 149 });
  });

  it('adds a hand-stored exaggeration in order', () => {
    open({ verticalExaggeration: 3 });
    const names = within(screen.getByRole('radiogroup', { name: 'Vertical exaggeration' })).getAllByRole('radio').map((r) => r.textContent);
    expect(names).toEqual(['0.5×', '1×', '2×', '3×', '4×', '5×', '10×']);
    expect(radio('Vertical exaggeration', '3×').getAttribute('aria-checked')).toBe('true');
  });

  it('moves through the palettes with the arrow keys', () => {
    const { onStyleChange } = open();
    const deep = radio('Palette', 'Deep');
    expect(deep.tabIndex).toBe(0);
    fireEvent.keyDown(deep, { key: 'ArrowRight' });
    expect(onStyleChange).toHaveBeenLastCalledWith('t1', { elevationPalette: 'classic' });
    expect(radio('Palette', 'Classic').title).toBe('Classic (blue-green-yellow-red)');
  });

  it.each<{ name: string; act: () => void; want: Partial<TerrainStyle> | ((s: TerrainStyle) => Partial<TerrainStyle>) }>([
    { name: 'the colour mode', act: () => fireEvent.click(radio('Colour by', 'Hillshade')), want: { colorMode: 'hillshade' } },
    { name: 'the water', act: () => fireEvent.click(section('Water').getAllByRole('switch')[0]), want: (s) => ({ water: { ...s.water, visible: true } }) },
    { name: 'the grid', act: () => fireEvent.click(section('Grid').getByRole('radio', { name: 'Manual' })), want: (s) => ({ grid: { ...s.grid, mode: 'manual' } }) },
    { name: 'the depth scale', act: () => fireEvent.click(section('Water').getAllByRole('switch').at(-1)!), want: { depthScaleVisible: false } },
  ])('reports only the fields of $name', ({ act, want }) => {
    const { onStyleChange, layer } = open();
    act();
    expect(onStyleChange.mock.calls).toEqual([['t1', typeof want === 'function' ? want(layer.style) : want]]);
  });

  it('raises a contour interval under 0.1 m to 0.1 m', () => {
    const { onStyleChange } = open();
    const field = screen.getByRole('textbox', { name: 'Contour interval in metres' });
    fireEvent.change(field, { target: { value: '0.02' } });
    fireEvent.blur(field);
    expect(onStyleChange).toHaveBeenLastCalledWith('t1', { contourInterval: 0.1 });
  });

  it('lists the facts of the terrain', () => {
    open();
    const facts = Object.fromEntries(
      [...section('Data').getAllByRole('term')].map((dt) => [dt.textContent, dt.nextElementSibling!.textContent]),
    );
    expect(facts).toEqual({
      File: 'canyon.GRD', Format: 'GMT grid', CRS: 'UTM zone 31N', Cells: '40 × 25', Centre: '42.15000, 4.55000',
      Longitude: '4.50000 – 4.60000', Latitude: '42.10000 – 42.20000', 'Missing cells': '200 · 20.0 %', Imported: 'Mar 4, 2026',
    });
    expect(screen.getByText('200 · 20.0 %').getAttribute('data-alerte')).toBe('oui');
  });
});

describe('a wide terrain, tiled in its tangent frame', () => {
  // 50 km from −100 m in the west down to −600 m in the east: the frame drops some 100 m at its edges
  const width = 101;
  const step = 0.006;
  const elevations = new Float32Array(width * width);
  for (let r = 0; r < width; r++) for (let c = 0; c < width; c++) elevations[r * width + c] = -100 - 5 * c;
  let wide: TerrainMeta | undefined;
  tileElevationGrid(
    { width, height: width, elevations, lonMin: 3, lonMax: 3 + 100 * step, latMin: 42, latMax: 42 + 100 * step, resolutionLonDeg: step, resolutionLatDeg: step, sourceCrs: 'EPSG:4326', sourceFileName: 'wide.tif' },
    undefined,
    { meta: (m) => (wide = m), chunk() {} },
  );

  it('reads its facts, colour range and contour interval in true depths', () => {
    const m = wide!;
    expect(m.heightRange.min).toBeLessThan(-650);
    const style = defaultTerrainStyle(m);
    expect(style.contourInterval).toBe(20);
    expect(style.rangeMin).toBeGreaterThanOrEqual(-600);
    expect(style.rangeMax).toBeLessThanOrEqual(-100);
    expect(style.rangeMax - style.rangeMin).toBeGreaterThan(480);
    render(createElement(TerrainStylePanel, { layer: { id: 'w', mesh: m, metadata: null, format: 'geotiff', importedAt: null, style }, onStyleChange: vi.fn() }));
    expect(screen.getByText(/^Terrain · \d+ m cells · 100 – 600 m$/)).toBeTruthy();
    const low = screen.getByRole('slider', { name: 'Colour range, from' }) as HTMLInputElement;
    expect([low.min, low.max]).toEqual(['0', '600']);
  });
});
