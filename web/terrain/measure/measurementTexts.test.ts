import { describe, expect, it } from 'vitest';
import type { Measurement } from './measurementTypes';
import {
  areaText, aspectText, distanceText, elevationText, gradeText, measurementLabel, measurementValueText, segmentLabel,
} from './measurementTexts';
import { terrainRemovalText } from './terrainRemovalText';

const base = { id: 'm', points: [], layerId: 't', visible: true, createdAt: '2026-03-04T10:00:00Z' };
const m = (type: Measurement['type'], result: object) => ({ ...base, type, result }) as unknown as Measurement;

describe('measurement texts', () => {
  it.each([
    ['distanceText', distanceText(999.4), '999 m'],
    ['distanceText', distanceText(999.6), '1,000 m'],
    ['distanceText', distanceText(1000), '1.00 km'],
    ['distanceText', distanceText(12_345.6), '12.35 km'],
    ['areaText', areaText(9999), '9999 m²'],
    ['areaText', areaText(10_000), '1.00 ha'],
    ['areaText', areaText(2_500_000), '2.50 km²'],
    ['areaText', areaText(NaN), '—'],
    ['gradeText', gradeText(Infinity), 'vertical'],
    ['gradeText', gradeText(null), 'vertical'],
    ['gradeText', gradeText(12.345), '12.3%'],
    ['elevationText', elevationText(-1234.56), '1,234.6 m depth'],
    ['elevationText', elevationText(0), '0.0 m elevation'],
    ['aspectText', aspectText(null), 'Flat'],
    ['aspectText', aspectText(226), '226° SW'],
    ['segmentLabel', segmentLabel(0), 'A-B'],
    ['segmentLabel', segmentLabel(24), 'Y-Z'],
    ['segmentLabel', segmentLabel(25), 'Z-27'],
    ['segmentLabel', segmentLabel(26), '27-28'],
    ['distance', measurementValueText(m('distance', { horizontalMeters: 1500 })), '1.50 km'],
    ['path', measurementValueText(m('path', { totalHorizontalMeters: 42.2 })), '42 m'],
    ['area', measurementValueText(m('area', { areaSquareMeters: 15_000 })), '1.50 ha'],
    ['slope', measurementValueText(m('slope', { slopeDegrees: 12.345 })), '12.3°'],
    ['localSlope', measurementValueText(m('localSlope', { slopeDegrees: 3 })), '3.0°'],
    ['profile', measurementValueText(m('profile', { lengthMeters: 250 })), '250 m'],
    ['a missing value', measurementValueText(m('profile', {})), '—'],
    ['a stored null', measurementValueText(m('distance', { horizontalMeters: null })), '—'],
  ])('%s reads "%s"', (_, got, want) => {
    expect(got).toBe(want);
  });

  it('numbers each measurement among those of its type by creation time', () => {
    const all = [
      { id: 'b', type: 'slope', createdAt: '2026-03-04T10:00:02Z' },
      { id: 'a', type: 'slope', createdAt: '2026-03-04T10:00:01Z' },
      { id: 'c', type: 'distance', createdAt: '2026-03-04T10:00:00Z' },
    ] as const;
    expect(all.map((x) => measurementLabel(x, all))).toEqual(['Slope 2', 'Slope 1', 'Distance 1']);
  });
});

describe('terrainRemovalText', () => {
  const none = { mesures: 0, images: 0, shapefiles: 0, points: 0, modeles: 0 };
  it.each([
    [{ ...none, mesures: 2, points: 1 }, 'The terrain is removed from the project, with its 2 measurements. 1 point placed on it stays in the list but is no longer drawn. Your original file is not touched.'],
    [none, 'The terrain is removed from the project. Your original file is not touched.'],
    [{ ...none, mesures: 1, images: 2, shapefiles: 1 }, 'The terrain is removed from the project, with its 1 measurement, 2 imagery layers and 1 shapefile. Your original files are not touched.'],
    [{ ...none, points: 1200, modeles: 1 }, 'The terrain is removed from the project. 1,200 points and 1 model placed on it stay in the list but are no longer drawn. Your original file is not touched.'],
    [{ ...none, modeles: 1 }, 'The terrain is removed from the project. 1 model placed on it stays in the list but is no longer drawn. Your original file is not touched.'],
  ])('reads %o', (counts, want) => {
    expect(terrainRemovalText(counts)).toBe(want);
  });
});
