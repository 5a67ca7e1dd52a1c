import { describe, expect, it } from 'vitest';
import { MONITORING_DEMO_DESCRIPTION, MONITORING_DEMO_NAME } from '../data';
import { PRODUCT_TOUR_PROJECT } from '../help';
import { coverageTotals, shortenCount, type CoverageRow } from './coverage';
import { projectAreaKm2 } from './projectArea';
import { projectAt, projectRow } from './testProjects';

const survey = projectAt('survey', 43, 5, 0.1);
const gebco = projectAt('gebco', 30, -28, 1);
const both = projectAt('both', 50, 0, 0.2);
const demo = projectAt('demo', 43, 7, 0.02, { name: MONITORING_DEMO_NAME, description: MONITORING_DEMO_DESCRIPTION });
const tour = projectAt('tour', 29.45, -29.3, 1, { ...PRODUCT_TOUR_PROJECT });
const copyOfTour = projectAt('tour-copy', 29.45, -29.3, 1, { name: `${PRODUCT_TOUR_PROJECT.name} copy`, description: PRODUCT_TOUR_PROJECT.description });
const noArea = projectRow({ id: 'no-area', center_lat: 1, center_lon: 1 });
const nothing = projectRow({ id: 'nothing' });

const row = (project_id: string, format: string | null, nombre: number, points: number | null): CoverageRow => ({ project_id, format, nombre, points });
const area = (p: Parameters<typeof projectAreaKm2>[0]) => projectAreaKm2(p)!;
const none = { surveyedKm2: 0, surveyedProjects: 0, gebcoKm2: 0, gebcoProjects: 0, terrains: 0, soundings: 0, emptyProjects: 0 };

describe('coverageTotals', () => {
  it.each([
    ['no projects', [], [], none],
    ['a surveyed project: xyz points are soundings, other formats are not', [survey], [row('survey', 'xyz', 2, 5000), row('survey', 'geotiff', 1, 900)],
      { ...none, surveyedKm2: area(survey), surveyedProjects: 1, terrains: 3, soundings: 5000 }],
    ['a null format counts as xyz', [survey], [row('survey', null, 1, 42)],
      { ...none, surveyedKm2: area(survey), surveyedProjects: 1, terrains: 1, soundings: 42 }],
    ['a GEBCO-only project adds to "from GEBCO", not to "surveyed"', [gebco], [row('gebco', 'gebco', 1, 57600)],
      { ...none, gebcoKm2: area(gebco), gebcoProjects: 1, terrains: 1 }],
    ['GEBCO beside a survey counts as surveyed', [both], [row('both', 'gebco', 1, 100), row('both', 'emo', 1, 7)],
      { ...none, surveyedKm2: area(both), surveyedProjects: 1, terrains: 2 }],
    ['the monitoring demo and the tour project add to nothing', [demo, tour], [row('demo', 'xyz', 1, 9000), row('tour', 'gebco', 1, 75433)], none],
    ['a renamed copy of the tour project counts', [copyOfTour], [row('tour-copy', 'gebco', 1, 1)],
      { ...none, gebcoKm2: area(copyOfTour), gebcoProjects: 1, terrains: 1 }],
    ['projects without rows or without area are empty', [nothing, noArea], [row('no-area', 'xyz', 1, 10)], { ...none, emptyProjects: 2 }],
    ['rows of projects no longer listed are ignored', [survey], [row('survey', 'xyz', 1, 1), row('gone', 'xyz', 4, 400)],
      { ...none, surveyedKm2: area(survey), surveyedProjects: 1, terrains: 1, soundings: 1 }],
    ['a sum of points may be null', [survey], [row('survey', 'xyz', 1, null)],
      { ...none, surveyedKm2: area(survey), surveyedProjects: 1, terrains: 1 }],
  ])('%s', (_, projects, rows, expected) => {
    const totals = coverageTotals(projects, rows);
    expect({ ...totals, surveyedKm2: +totals.surveyedKm2.toFixed(6), gebcoKm2: +totals.gebcoKm2.toFixed(6) }).toEqual({
      ...expected,
      surveyedKm2: +expected.surveyedKm2.toFixed(6),
      gebcoKm2: +expected.gebcoKm2.toFixed(6),
    });
  });
});

describe('shortenCount', () => {
  it.each([
    [0, '0'],
    [1, '1'],
    [9_999, '9,999'],
    [10_000, '10K'],
    [123_456, '123K'],
    [999_499, '999K'],
    [999_500, '1.0M'],
    [1_234_567, '1.2M'],
    [999_949_999, '999.9M'],
    [999_950_000, '1.0B'],
    [12_345_678_901, '12.3B'],
  ])('%d reads %s', (count, text) => {
    expect(shortenCount(count)).toBe(text);
  });
});
