import { describe, expect, it } from 'vitest';
import { autoscrollSpeed, autoscrollStart, autoscrollStep, type ScrollBand } from './autoscroll';
import { pillPlace } from './pillPlace';
import { badgeText, dragStartText, targetAnnouncement } from './dropTexts';
import type { DropTarget } from './types';

const band: ScrollBand = { boxTop: 100, bandTop: 164, boxBottom: 600, left: 0, right: 300 };

describe('autoscroll', () => {
  it.each([
    ['above the box', 150, 50, -14],
    ['over the pinned rows', 150, 130, 0],
    ['at the band top', 150, 164, -14],
    ['halfway into the top band', 150, 184, -14 * 0.25],
    ['in the middle', 150, 350, 0],
    ['halfway into the bottom band', 150, 580, 14 * 0.25],
    ['below the box', 150, 700, 14],
    ['far to the side', 400, 700, 0],
    ['just beside the box', 330, 700, 14],
  ])('speed %s', (_label, x, y, speed) => {
    expect(autoscrollSpeed(band, x, y)).toBeCloseTo(speed);
  });

  it('ramps over 300 ms and carries the fractions', () => {
    let state = { ...autoscrollStart(), armedDown: true };
    const moved: number[] = [];
    for (let t = 0; t <= 400; t += 50) {
      const step = autoscrollStep(state, band, 150, 700, 1000 + t);
      moved.push(step.dy);
      state = step.state;
    }
    // 0, then 14 × 1/6, 2/6 … with the remainders kept: the whole first 300 ms scroll 14 × 21/6 = 49 px.
    expect(moved.slice(0, 7).reduce((a, b) => a + b, 0)).toBe(49);
    expect(moved.slice(7)).toEqual([14, 14]);
  });

  it('does not scroll down from a drag begun in the bottom band until the pointer has left it', () => {
    let state = autoscrollStart();
    const run = (y: number, frames: number) => {
      let total = 0;
      for (let f = 0; f < frames; f += 1) {
        const step = autoscrollStep(state, band, 150, y, f * 16 + total * 1000);
        state = step.state;
        total += step.dy;
      }
      return total;
    };
    expect(run(590, 40)).toBe(0);
    expect(run(400, 1)).toBe(0);
    expect(run(590, 40)).toBeGreaterThan(0);
  });
});

describe('pill place', () => {
  const view = { width: 800, height: 600, dpr: 2 };
  it.each([
    ['beside the pointer', 100, 100, { left: 114, top: 108 }],
    ['flipped left near the right edge', 700, 100, { left: 586, top: 108 }],
    ['flipped above near the bottom', 100, 580, { left: 114, top: 542 }],
    ['at whole device pixels', 100.3, 100.2, { left: 114.5, top: 108 }],
  ])('%s', (_label, x, y, place) => {
    expect(pillPlace(x, y, 100, view)).toEqual(place);
  });
});

describe('drag texts', () => {
  const t = (etat: DropTarget['etat'], tete: string, nom: string, texte = `${tete} ${nom}`, cible: DropTarget['cible'] = null): DropTarget =>
    ({ etat, tete, nom, texte, cible, entoure: null, insertion: null, ancre: null, ressort: null });
  it.each([
    [t('interdit', '', 'Only terrains go in Terrains', 'Only terrains go in Terrains'), "Can't drop here. Only terrains go in Terrains."],
    [t('deja', 'Already in', 'Reef north'), 'Already in Reef north.'],
    [t('permis', 'New folder with', '3 measurements', undefined, { sorte: 'nouveau-dossier' }), 'Over New folder.'],
    [t('permis', 'Move above', 'Wreck'), 'Above Wreck.'],
    [t('permis', 'Move below', 'Wreck'), 'Below Wreck.'],
    [t('permis', 'Move into', 'Wreck'), 'Into Wreck.'],
    [t('permis', 'Move to', 'Wreck'), 'Over Wreck.'],
  ])('announces %#', (target, text) => {
    expect(targetAnnouncement(target)).toBe(text);
  });

  it('names what is dragged and counts the badge from two', () => {
    const names = (key: string) => ({ 'dossier:a': 'Reef north', 'measurement:m1': 'Distance 1' })[key] ?? null;
    expect(dragStartText({ sorte: 'dossier', id: 'a', key: 'dossier:a' }, names)).toBe('Dragging folder Reef north. Press Escape to cancel.');
    expect(dragStartText({ sorte: 'elements', key: 'measurement:m1', refs: [{ kind: 'measurement', id: 'm1' }] }, names)).toBe('Dragging Distance 1. Press Escape to cancel.');
    expect(dragStartText({ sorte: 'elements', key: 'terrain:t', refs: [{ kind: 'terrain', id: 't' }, { kind: 'measurement', id: 'm1' }] }, names)).toBe('Dragging 2 items. Press Escape to cancel.');
    expect([1, 2, 999, 1000].map(badgeText)).toEqual(['', '2', '999', '999+']);
  });
});
