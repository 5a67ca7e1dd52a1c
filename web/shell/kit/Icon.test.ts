import { render } from '@testing-library/react';
import { createElement } from 'react';
import { describe, expect, it } from 'vitest';
import { Icon } from './Icon';
import { ICON_NAMES } from './iconDrawings';

const EXPECTED = [
  'croix', 'chevron-droit', 'chevron-gauche', 'chevron-bas', 'lecture', 'arret', 'fichier', 'corbeille',
  'crayon', 'copie', 'plus', 'oeil', 'oeil-ferme', 'camera', 'relief', 'dossier', 'environs', 'image',
  'vecteur', 'epingle', 'regle', 'aire', 'pente', 'pente-locale', 'profil', 'cube', 'sonde', 'houle',
  'grille', 'agrandir', 'cible', 'alerte', 'colonne', 'trace', 'pause', 'importer', 'coche', 'pouls',
  'rapport', 'manette',
];

const svgOf = (props: Parameters<typeof Icon>[0]) => render(createElement(Icon, props)).container.querySelector('svg')!;

describe('the icon set', () => {
  it('holds exactly the 40 names', () => {
    expect([...ICON_NAMES].sort()).toEqual([...EXPECTED].sort());
  });

  it.each(EXPECTED)('%s draws something on the 16 grid', (nom) => {
    const svg = svgOf({ nom });
    expect(svg.getAttribute('viewBox')).toBe('0 0 16 16');
    expect(svg.children.length).toBeGreaterThan(0);
  });

  it('fills only the dots of trace and colonne', () => {
    const filled = EXPECTED.filter((nom) => svgOf({ nom }).querySelector('.icone-point') !== null);
    expect(filled).toEqual(['colonne', 'trace']);
    expect(svgOf({ nom: 'trace' }).querySelectorAll('.icone-point')).toHaveLength(2);
  });

  it('draws an empty image of the same size for an unknown name', () => {
    const svg = svgOf({ nom: 'toString', taille: 20 });
    expect(svg.children).toHaveLength(0);
    expect([svg.getAttribute('width'), svg.getAttribute('height')]).toEqual(['20', '20']);
  });

  it('is hidden from assistive technology, unfocusable, 13 by default', () => {
    const svg = svgOf({ nom: 'plus', className: 'extra' });
    expect(svg.getAttribute('aria-hidden')).toBe('true');
    expect(svg.getAttribute('focusable')).toBe('false');
    expect(svg.getAttribute('class')).toBe('icone extra');
    expect(svg.getAttribute('width')).toBe('13');
  });
});
