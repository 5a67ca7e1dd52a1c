import { describe, expect, it } from 'vitest';
import { occlusionFromBoxes, type OcclusionBoxes } from './occlusionFromBoxes';

// A 1600 px viewport under a 40 px title bar, its canvas reaching up under the bar.
const base: OcclusionBoxes = {
  viewport: { left: 0, right: 1600, top: 40 },
  canvas: { left: 0, right: 1600, top: 0 },
  leftPanel: null,
  inspector: null,
  column: null,
  dock: null,
  readout: null,
  viewBarWidth: null,
};
const panel = { left: 12, right: 332.4, top: 52 };
const inspector = { left: 1267.6, right: 1588, top: 52 };

describe('what the panels hide', () => {
  const cases: { name: string; boxes: Partial<OcclusionBoxes>; expected: Record<string, unknown> }[] = [
    { name: 'a bare viewport', boxes: {}, expected: { left: 0, right: 0, top: 40, occG: 0, occInsp: 0, occD: 0, relnav: 'large', releve: null, statut: null } },
    { name: 'the site panel, in whole pixels', boxes: { leftPanel: panel }, expected: { left: 332.4, occG: 332 } },
    { name: 'the inspector', boxes: { inspector }, expected: { right: 1600 - 1267.6, occInsp: 332, occD: 332 } },
    {
      name: 'an open column left of the inspector',
      boxes: { inspector, column: { left: 700, right: 1255, top: 52 } },
      expected: { right: 900, occInsp: 332, occD: 900, relnav: 'large' },
    },
    { name: 'a column that leaves the readouts too little room', boxes: { column: { left: 600, right: 1588, top: 52 } }, expected: { occD: 1000, relnav: 'etroite' } },
    {
      name: 'a readout reaching under the dock raises it',
      boxes: { dock: { offsetLeft: 500, width: 400 }, readout: { left: 12, right: 290, top: 900 } },
      expected: { releve: 'haut', statut: 'bas' },
    },
    {
      name: 'a readout clear of the dock stays down',
      boxes: { dock: { offsetLeft: 800, width: 400 }, readout: { left: 12, right: 252, top: 900 } },
      expected: { releve: 'bas', statut: 'bas' },
    },
    {
      name: 'the view bar under the inspector and the dock rises, counted 80 px wide before measured',
      boxes: { inspector, dock: { offsetLeft: 1000, width: 400 } },
      expected: { releve: 'bas', statut: 'haut' },
    },
  ];
  it.each(cases)('$name', ({ boxes, expected }) => {
    expect(occlusionFromBoxes({ ...base, ...boxes })).toMatchObject(expected);
  });
});
