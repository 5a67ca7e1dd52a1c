import { cleanup, render, screen } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { createElement, useState } from 'react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { Inspector, type InspectorProps } from './Inspector';

afterEach(cleanup);

function Workshop() {
  const [n, setN] = useState(0);
  return createElement('button', { onClick: () => setN(n + 1) }, `workshop ${n}`);
}

const inspector = (props: Partial<InspectorProps>) =>
  render(createElement(Inspector, { atelier: 'mesures', ...props }, createElement(Workshop)));

const retour = { libelle: 'Measurements', onRetour: () => {} };

describe('Inspector', () => {
  it.each([
    ['mesures', retour, true],
    ['proprietes', retour, true],
    ['rov', retour, false],
    ['rapport', retour, false],
    ['simulation', retour, false],
    ['mesures', undefined, false],
  ])('in %s with back %o shows a back button: %s', (atelier, back, shown) => {
    inspector({ atelier, retour: back });
    expect(screen.queryByRole('button', { name: 'Back to Measurements' }) !== null).toBe(shown);
  });

  it('is hidden without a workshop', () => {
    const { container } = inspector({ atelier: null, retour });
    expect((container.querySelector('.inspecteur') as HTMLElement).hidden).toBe(true);
    expect(screen.queryByRole('button', { name: 'Back to Measurements', hidden: true })).toBeNull();
  });

  it('keeps the workshop mounted under the properties', async () => {
    const user = userEvent.setup();
    const onFermer = vi.fn();
    const { rerender, container } = inspector({});
    await user.click(screen.getByText('workshop 0'));
    rerender(createElement(Inspector, { atelier: 'proprietes', onFermer }, createElement(Workshop)));
    expect((container.querySelector('.insp-corps-atelier') as HTMLElement).hidden).toBe(true);
    await user.click(screen.getByRole('button', { name: 'Close properties' }));
    expect(onFermer).toHaveBeenCalledOnce();
    rerender(createElement(Inspector, { atelier: 'mesures' }, createElement(Workshop)));
    expect(screen.getByText('workshop 1')).toBeTruthy();
  });

  it.each([
    [{ titreProprietes: 'Wreck', onRenommerProprietes: () => {} }, 'Rename Wreck'],
    [{ titreProprietes: 'Wreck' }, null],
  ])('titles the properties for %o', (props, renameName) => {
    inspector({ atelier: 'proprietes', ...props });
    expect(screen.queryByRole('button', { name: 'Rename Wreck' }) !== null).toBe(renameName !== null);
    expect(screen.getByText('Wreck')).toBeTruthy();
  });

  it('says Properties without a title', () => {
    inspector({ atelier: 'proprietes' });
    expect(screen.getByText('Properties')).toBeTruthy();
  });
});
