import { NumberField } from '../../shell';

export interface PoiDeferredNumberProps {
  value: number;
  onCommit: (value: number) => void;
  step: number;
  label: string;
  title: string;
  unit?: string;
}

/** A number held while typing, handed on by Enter or leaving, dropped by Escape. */
export function PoiDeferredNumber({ value, onCommit, step, label, title, unit = 'm' }: PoiDeferredNumberProps) {
  return <NumberField valeur={value} onChange={onCommit} pas={step} unite={unit} libelle={label} titre={title} commitSeulement />;
}
