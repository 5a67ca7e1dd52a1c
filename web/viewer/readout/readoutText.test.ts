import { describe, expect, it } from 'vitest';
import type { CursorInfo } from '../../scene';
import { readoutText } from './readoutText';
import { measurementPrompt, toolHintText } from './toolHintText';

const geo = (lat: number, lon: number, elevation: number): CursorInfo => ({
  localPosition: { x: 0, y: elevation, z: 0 },
  geodetic: { lat, lon, elevation },
  layerId: 't1',
});
const local = (x: number, y: number, z: number): CursorInfo => ({ localPosition: { x, y, z }, geodetic: null, layerId: 't1' });

describe('readoutText', () => {
  it.each([
    ['a seabed', geo(-12.345678, 5.5, -1234.6), 'Seabed depth', '1,235', ['12.34568° S', '5.50000° E']],
    ['land', geo(43.1, -70.25, 12), 'Elevation', '12', ['43.10000° N', '70.25000° W']],
    ['sea level', geo(0, 0, 0), 'Elevation', '0', ['0.00000° N', '0.00000° E']],
    ['a shallow seabed', geo(1, 1, -0.4), 'Seabed depth', '0', ['1.00000° N', '1.00000° E']],
    ['a deep trench', geo(11.35, 142.2, -10994.2), 'Seabed depth', '10,994', ['11.35000° N', '142.20000° E']],
    ['a local point', local(1200, -3.27, -45), 'Local height', '-3.3', ['x 1,200.0 m', 'z -45.0 m']],
    ['a local point on whole metres', local(0.04, 1250, -0.04), 'Local height', '1,250', ['x 0.0 m', 'z 0.0 m']],
    ['a local point just below zero', local(-0.96, -0.02, 3.05), 'Local height', '0', ['x -1.0 m', 'z 3.1 m']],
  ])('over %s', (_, info, libelle, valeur, lignes) => {
    expect(readoutText(info)).toEqual({ libelle, valeur, unite: 'm', lignes });
  });

  it('has nothing to say over nothing', () => {
    expect(readoutText(null)).toBeNull();
  });
});

describe('tool hint', () => {
  it.each([
    ['distance', 0, 'Click where it starts on the terrain'],
    ['slope', 1, 'Click where it ends'],
    ['profile', 4, 'Click where it ends'],
    ['path', 0, 'Click the terrain to start the path'],
    ['path', 1, '1 point · Enter to finish'],
    ['path', 5, '5 points · Enter to finish'],
    ['area', 0, 'Click at least 3 points (0 placed)'],
    ['area', 2, 'Click at least 3 points (2 placed)'],
    ['area', 3, '3 points · Enter to close the area'],
    ['localSlope', 0, 'Click a point on the terrain'],
    ['localSlope', 2, 'Click a point on the terrain'],
  ] as const)('%s with %i points: %s', (type, points, prompt) => {
    expect(measurementPrompt(type, points)).toBe(prompt);
  });

  it.each([
    [{ sorte: 'poi' }, 'Click the terrain to place a point'],
    [{ sorte: 'modele', nom: 'Wreck.glb' }, 'Click the terrain to place Wreck.glb'],
    [{ sorte: 'modele', nom: '' }, 'Click the terrain to place the model'],
    [{ sorte: 'mesure', outil: 'path', points: 1 }, 'Path · 1 point · Enter to finish'],
    [{ sorte: 'mesure', outil: 'area', points: 2 }, 'Area · Click at least 3 points (2 placed)'],
    [{ sorte: 'mesure', outil: 'localSlope', points: 0 }, 'Local slope · Click a point on the terrain'],
  ] as const)('%o reads %s', (tool, text) => {
    expect(toolHintText(tool)).toBe(text);
  });
});
