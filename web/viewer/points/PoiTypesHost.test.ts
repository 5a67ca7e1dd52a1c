import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import { createElement, useState } from 'react';
import { afterEach, expect, it, vi } from 'vitest';
import type { PoiType } from '../../pois';
import { PoiTypesHost } from './PoiTypesHost';

const failingUpdate = vi.hoisted(() => vi.fn(async () => Promise.reject(new Error('disk full'))));
vi.mock('../../pois', async (original) => ({ ...(await original<typeof import('../../pois')>()), updatePoiType: failingUpdate }));

afterEach(cleanup);

const STORED: PoiType[] = [{ id: 't1', projectId: 'p', code: 'DEB', label: 'Debris', color: '#e5484d', sortOrder: 1, archived: false, createdAt: '', updatedAt: '' }];

it('reads the stored types again after a refused change, so the dialog shows what was kept', async () => {
  const reload = vi.fn();
  function Window() {
    const [types, setTypes] = useState<PoiType[]>(STORED);
    reload.mockImplementation(async () => setTypes(STORED.map((t) => ({ ...t }))));
    return createElement(PoiTypesHost, { open: true, onClose: () => {}, projectId: 'p', pois: [], types, reload });
  }
  render(createElement(Window));
  const name = screen.getByRole('textbox', { name: 'Name of DEB' }) as HTMLInputElement;
  fireEvent.change(name, { target: { value: 'Rubbish' } });
  fireEvent.keyDown(name, { key: 'Enter' });
  await act(async () => {});
  expect(failingUpdate).toHaveBeenCalledWith(expect.objectContaining({ label: 'Rubbish' }));
  expect(reload).toHaveBeenCalledTimes(1);
  expect(screen.getByText("Couldn't save · disk full")).toBeTruthy();
  expect((screen.getByRole('textbox', { name: 'Name of DEB' }) as HTMLInputElement).value).toBe('Debris');
});
