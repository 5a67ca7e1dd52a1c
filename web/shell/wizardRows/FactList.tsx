import { type ReactNode } from 'react';
import './wizardRows.css';

export type Fact = readonly [label: string, value: ReactNode];

export function FactList({ faits }: { faits: readonly Fact[] }) {
  return (
    <dl className="coq-faits">
      {faits.map(([label, value]) => (
        <div key={label} className="coq-fait">
          <dt>{label}</dt>
          <dd>{value}</dd>
        </div>
      ))}
    </dl>
  );
}
