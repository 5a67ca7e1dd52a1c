import { cleanup, render, screen } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { createElement } from 'react';
import { afterEach, describe, expect, it } from 'vitest';
import { CollapsibleSection } from './CollapsibleSection';
import { EmptyState } from './EmptyState';
import { Logo } from './Logo';

afterEach(cleanup);

describe('Logo', () => {
  it.each([
    [{ hauteur: 12 }, 'Velmora', 12, 'logo-velmora'],
    [{ hauteur: 22, nom: 'Velmora 3', className: 'entete' }, 'Velmora 3', 22, 'logo-velmora entete'],
  ])('with %o', (props, name, height, className) => {
    render(createElement(Logo, props));
    const logo = screen.getByRole('img', { name });
    expect(logo.getAttribute('viewBox')).toBe('0 0 1646 164');
    expect(Number(logo.getAttribute('height'))).toBe(height);
    expect(Number(logo.getAttribute('width'))).toBeCloseTo((height * 1646) / 164, 6);
    expect(logo.getAttribute('class')).toBe(className);
  });

  it('draws four letters in ink and three in the brand orange, straight edges only', () => {
    render(createElement(Logo, { hauteur: 12 }));
    const [ink, orange] = [...screen.getByRole('img').querySelectorAll('path')];
    expect(orange.getAttribute('fill')).toBe('var(--orange-marque)');
    for (const path of [ink, orange]) {
      expect(path.getAttribute('fill-rule')).toBe('evenodd');
      expect(path.getAttribute('d')).toMatch(/^[MLZ\d .]+$/);
    }
    const xs = (d: string) => d.match(/[ML](\d+)/g)!.map((token) => Number(token.slice(1)));
    expect(Math.max(...xs(ink.getAttribute('d')!))).toBeLessThan(Math.min(...xs(orange.getAttribute('d')!)));
    expect(Math.max(...xs(orange.getAttribute('d')!))).toBe(1646);
  });
});

describe('EmptyState', () => {
  it.each([
    [{ icone: 'regle', titre: 'No measurements' }, 'etat-vide', null],
    [{ icone: 'importer', titre: 'No layers', aide: 'Drop a file', depot: true }, 'etat-vide etat-vide-depot', 'Drop a file'],
  ])('with %o', (props, className, help) => {
    const { container } = render(createElement(EmptyState, props));
    expect(container.firstElementChild!.className).toBe(className);
    expect(container.querySelector('.etat-vide-aide')?.textContent ?? null).toBe(help);
    expect(container.querySelector('svg')!.getAttribute('width')).toBe('20');
  });
});

describe('CollapsibleSection', () => {
  it('opens and closes its body', async () => {
    const user = userEvent.setup();
    const { container } = render(createElement(CollapsibleSection, { titre: 'Lighting' }, 'body'));
    const head = screen.getByRole('button', { name: 'Lighting' });
    const body = () => container.querySelector('.properties-section-body') as HTMLElement;
    const chevron = () => container.querySelector('svg')!.getAttribute('class');
    expect([head.getAttribute('aria-expanded'), body().hidden, chevron()]).toEqual(['false', true, 'properties-chevron']);
    await user.click(head);
    expect([head.getAttribute('aria-expanded'), body().hidden, chevron()]).toEqual([
      'true',
      false,
      'properties-chevron properties-chevron-open',
    ]);
  });
});
