import { cleanup, render } from '@testing-library/react';
import { createElement } from 'react';
import { afterEach, expect, it } from 'vitest';
import { TitleBar } from './TitleBar';

afterEach(cleanup);

it('renders nothing outside the host but still sets the document title', () => {
  const { container } = render(createElement(TitleBar, { title: 'Velmora 3', project: 'Lac Bleu' }));
  expect([container.innerHTML, document.title]).toEqual(['', 'Lac Bleu - Velmora 3']);
});
