import { type ReactNode } from 'react';
import './settingRows.css';

export function SettingNote({ children }: { children?: ReactNode }) {
  return <p className="reglage-note">{children}</p>;
}
